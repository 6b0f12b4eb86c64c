# What a results file says about a run of the solver's values: shared by the
# window's "Save Data" and zova-run.
add_library(zova_solver_results STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ResultsFileContent.cpp
)
zova_warnings(zova_solver_results)
zova_layer(zova_solver_results solver)
set_target_properties(zova_solver_results PROPERTIES AUTOMOC OFF)
target_link_libraries(zova_solver_results PUBLIC zova_solver_core zova_results)
