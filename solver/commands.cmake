# The solver window's file, export, options and help commands, and the two
# dialogs they show (Advanced Options, About).
set(ZOVA_GROUP_WEB_ADDRESS "https://github.com/zova-fibre/zova"
    CACHE STRING "Web address of the group, named in the missing-documentation message")

add_library(zova_solver_commands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SolverCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterFileCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataExportCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultsFileCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramResults.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentationCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdvancedOptionsModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdvancedOptionsCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CAdvancedDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CAdvancedDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CAboutDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CAboutDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModalDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/ModalDialog.cpp
)
zova_warnings(zova_solver_commands)
zova_layer(zova_solver_commands solver)
target_compile_definitions(zova_solver_commands PRIVATE
  ZOVA_GROUP_WEB_ADDRESS="${ZOVA_GROUP_WEB_ADDRESS}")
target_link_libraries(zova_solver_commands PUBLIC zova_parameters zova_parameters_results zova_platform zova_res zova_engine Qt6::Widgets)
