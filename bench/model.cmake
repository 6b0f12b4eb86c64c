# The general model: the supercontinuum benchmark run against the time of the
# transforms it needed, and its one-thread time over its automatic-thread time.
add_executable(bench_model ${CMAKE_CURRENT_LIST_DIR}/bench_model.cpp)
target_link_libraries(bench_model PRIVATE zova_model benchmark::benchmark)
target_compile_definitions(bench_model PRIVATE ZOVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
zova_warnings(bench_model)
set_target_properties(bench_model PROPERTIES AUTOMOC OFF)
