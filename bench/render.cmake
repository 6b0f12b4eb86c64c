# Paint times of the four painters, and of the repaints that must fit in a
# 100 ms timer tick: a waterfall turned by dragging and an animation frame.
add_executable(bench_paint ${CMAKE_CURRENT_LIST_DIR}/bench_paint.cpp)
target_link_libraries(bench_paint PRIVATE zova_render zova_test_support benchmark::benchmark Qt6::Gui)
zova_warnings(bench_paint)
