# Runs the sfxgen program the way the build does and checks its exit codes and messages.
# Inputs: SFXGEN (the program), WORK_DIR (scratch folder).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(expect_run expected_code expected_stderr)
  execute_process(COMMAND ${SFXGEN} ${ARGN} RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "sfxgen ${ARGN}: exit code ${code}, expected ${expected_code}\n${err}")
  endif()
  if(NOT err MATCHES "${expected_stderr}")
    message(FATAL_ERROR "sfxgen ${ARGN}: stderr does not match '${expected_stderr}':\n${err}")
  endif()
endfunction()

file(WRITE ${WORK_DIR}/good.sfx "[sound]\n[layer a]\nwave sine\nfreq 440\nlength 0.1\n")
file(WRITE ${WORK_DIR}/typo.sfx "[sound]\n[layer a]\nwave sine\nfrq 440\nlength 0.1\n")

# A good recipe is written where -o says, a picture where --png says.
expect_run(0 "^$" ${WORK_DIR}/good.sfx -o ${WORK_DIR}/good.wav --png ${WORK_DIR}/good.png)
foreach(f good.wav good.png)
  if(NOT EXISTS ${WORK_DIR}/${f})
    message(FATAL_ERROR "sfxgen did not write ${f}")
  endif()
endforeach()

# A malformed recipe: exit 1, "file:line: problem", and no output file.
expect_run(1 "typo\\.sfx:4: unknown keyword 'frq' in \\[layer a\\]" ${WORK_DIR}/typo.sfx -o ${WORK_DIR}/typo.wav)
if(EXISTS ${WORK_DIR}/typo.wav)
  message(FATAL_ERROR "sfxgen wrote a file for a rejected recipe")
endif()

# Several recipes: the good one is still written, the run still fails.
expect_run(1 "typo\\.sfx:4:" ${WORK_DIR}/typo.sfx ${WORK_DIR}/good.sfx --out-dir ${WORK_DIR}/out)
if(NOT EXISTS ${WORK_DIR}/out/good.wav)
  message(FATAL_ERROR "sfxgen skipped the good recipe after a bad one")
endif()

# Command-line mistakes: exit 2 with the usage.
expect_run(2 "unknown option --bogus" --bogus ${WORK_DIR}/good.sfx)
expect_run(2 "no recipe given")
expect_run(2 "-o and --png take one recipe" ${WORK_DIR}/good.sfx ${WORK_DIR}/typo.sfx -o ${WORK_DIR}/x.wav)
