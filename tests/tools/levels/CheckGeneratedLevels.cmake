# Runs the level generator into a scratch file and compares it with the shipped levels.json,
# byte for byte. Inputs: PYTHON, GENERATOR, SHIPPED, OUTPUT (the scratch file, kept for a diff).
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${OUTPUT}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${result}): ${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SHIPPED} ${OUTPUT}
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${SHIPPED} is not what ${GENERATOR} writes (compare it with ${OUTPUT}); "
                      "after changing the curve, run: python3 tools/levels/make_levels.py")
endif()
message(STATUS "levels.json is what its generator writes")
