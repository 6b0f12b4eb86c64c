# The export table: how long writing the results takes next to a run.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/bench_export.cpp)
target_link_libraries(bench_export PRIVATE zova_parameters benchmark::benchmark benchmark::benchmark_main)
zova_warnings(bench_export)
set_target_properties(bench_export PROPERTIES AUTOMOC OFF)

# The results file against the text export: time and size.
add_executable(bench_results ${CMAKE_CURRENT_LIST_DIR}/bench_results.cpp)
target_link_libraries(bench_results PRIVATE zova_parameters zova_results benchmark::benchmark benchmark::benchmark_main)
zova_warnings(bench_results)
set_target_properties(bench_results PROPERTIES AUTOMOC OFF)

# The run file's tolerance against the error it leaves on the supercontinuum
# benchmark: steps, time and error for the manual's table.
add_executable(bench_accuracy ${CMAKE_CURRENT_LIST_DIR}/bench_accuracy.cpp)
target_link_libraries(bench_accuracy PRIVATE zova_cli zova_model benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(bench_accuracy PRIVATE ZOVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
zova_warnings(bench_accuracy)
set_target_properties(bench_accuracy PROPERTIES AUTOMOC OFF)
