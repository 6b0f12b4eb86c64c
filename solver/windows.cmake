# The windows of the desktop program: the application object and the solver
# window with its run command (started through the run layer's worker), and
# how the run reaches the window: the queued receiver of its posted messages
# and the sink that shows its failures on the UI thread (engine interfaces
# implemented on Qt).
add_library(zova_solver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CSolverApp.h
  ${CMAKE_CURRENT_LIST_DIR}/CSolverApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSolverDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CSolverDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiThreadPosting.h
  ${CMAKE_CURRENT_LIST_DIR}/UiThreadPosting.cpp
)
zova_warnings(zova_solver)
zova_layer(zova_solver solver)
target_link_libraries(zova_solver PUBLIC zova_parameters zova_solver_commands zova_run_layer zova_plot_model zova_platform
                      zova_res zova_engine Qt6::Widgets)
