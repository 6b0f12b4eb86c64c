# The widget-free core of the solver window: its values, the checks of a run,
# the parameter file and the data export. Used by the window and by zova-run.
add_library(zova_solver_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RealFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataExport.cpp
)
zova_warnings(zova_solver_core)
set_target_properties(zova_solver_core PROPERTIES AUTOMOC OFF)
zova_layer(zova_solver_core solver)
target_link_libraries(zova_solver_core PUBLIC zova_engine)
