# The windows of the desktop program: the application object and the solver
# window with its run command.
add_library(zova_solver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CSolverApp.h
  ${CMAKE_CURRENT_LIST_DIR}/CSolverApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSolverDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CSolverDlg.cpp
)
zova_warnings(zova_solver)
target_link_libraries(zova_solver PUBLIC zova_solver_core zova_platform zova_res zova_engine Qt6::Widgets)
# The file, export, options and help commands come from their own target
# (defined after this file); the menu is wired to them when it exists.
target_link_libraries(zova_solver PUBLIC $<TARGET_NAME_IF_EXISTS:zova_solver_commands>)
target_compile_definitions(zova_solver PRIVATE
  $<$<TARGET_EXISTS:zova_solver_commands>:ZOVA_HAVE_SOLVER_COMMANDS>)
