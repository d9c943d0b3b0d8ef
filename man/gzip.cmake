# Compresses one file (a manual page, the Debian changelog) the way Debian ships them:
# gzip -9, with no name or time stamp in the header, so that the same file always gives
# the same bytes.
# Usage: cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake
execute_process(COMMAND gzip -9 -n -c INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${INPUT}: ${status}")
endif()
