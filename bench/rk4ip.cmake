# One RK4IP step against one split step.
add_executable(bench_rk4ip ${CMAKE_CURRENT_LIST_DIR}/bench_rk4ip.cpp)
target_link_libraries(bench_rk4ip PRIVATE zova_engine benchmark::benchmark benchmark::benchmark_main)
zova_warnings(bench_rk4ip)
set_target_properties(bench_rk4ip PROPERTIES AUTOMOC OFF)
