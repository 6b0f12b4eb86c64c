# Engine benchmarks: the transforms against the literal form and FFTW (used
# here only, as the yardstick), the two steps, and a whole default run.
zova_pkg_config_module(FFTW fftw3 libfftw3-dev "Or configure with -DZOVA_BUILD_BENCHMARKS=OFF (the default).")

add_executable(bench_fft ${CMAKE_CURRENT_LIST_DIR}/bench_fft.cpp)
target_link_libraries(bench_fft PRIVATE zova_engine benchmark::benchmark PkgConfig::FFTW)
zova_warnings(bench_fft)

add_executable(bench_propagator ${CMAKE_CURRENT_LIST_DIR}/bench_propagator.cpp)
target_link_libraries(bench_propagator PRIVATE zova_engine benchmark::benchmark benchmark::benchmark_main)
zova_warnings(bench_propagator)

add_executable(bench_run ${CMAKE_CURRENT_LIST_DIR}/bench_run.cpp)
target_link_libraries(bench_run PRIVATE zova_engine zova_test_support benchmark::benchmark benchmark::benchmark_main)
zova_warnings(bench_run)

foreach(target bench_fft bench_propagator bench_run)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/rk4ip.cmake)

add_executable(bench_threads ${CMAKE_CURRENT_LIST_DIR}/bench_threads.cpp)
target_link_libraries(bench_threads PRIVATE zova_engine benchmark::benchmark PkgConfig::FFTW)
zova_warnings(bench_threads)
set_target_properties(bench_threads PROPERTIES AUTOMOC OFF)
