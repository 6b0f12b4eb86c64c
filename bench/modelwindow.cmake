# The model window over the supercontinuum benchmark's results file (8192
# samples x 200 traces, made by zova-run once at the start): opening it and
# showing both maps, a cursor move, a zoom's repaint.
add_executable(bench_modelwindow ${CMAKE_CURRENT_LIST_DIR}/bench_modelwindow.cpp)
target_link_libraries(bench_modelwindow PRIVATE zova_modelwindow zova_test_support benchmark::benchmark)
target_compile_definitions(bench_modelwindow PRIVATE ZOVA_RUN_PATH="$<TARGET_FILE:zova-run>"
                           ZOVA_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
add_dependencies(bench_modelwindow zova-run)
zova_warnings(bench_modelwindow)
