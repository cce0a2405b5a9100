# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the build's all_qmllint target; fails on its failure or on any line qmllint printed.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target all_qmllint
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCHALL "(Warning|Info|Error): [^\n]*" findings "${output}")
list(LENGTH findings count)
if(NOT result EQUAL 0 OR count GREATER 0)
    message(FATAL_ERROR "qmllint: ${count} findings (exit ${result})\n${output}")
endif()
message(STATUS "qmllint: no findings")
