# Read by cpack before it packs: takes the description that trelk-gen-docs wrote from the
# program's own texts. The first line is the summary, the rest the long description.
if(NOT EXISTS "${CPACK_TRELK_DESCRIPTION_FILE}")
    message(FATAL_ERROR
        "${CPACK_TRELK_DESCRIPTION_FILE} is missing: build the project before packaging it")
endif()
file(READ "${CPACK_TRELK_DESCRIPTION_FILE}" description)
string(FIND "${description}" "\n" end_of_summary)
string(SUBSTRING "${description}" 0 ${end_of_summary} CPACK_PACKAGE_DESCRIPTION_SUMMARY)
math(EXPR start_of_rest "${end_of_summary} + 1")
string(SUBSTRING "${description}" ${start_of_rest} -1 CPACK_DEBIAN_PACKAGE_DESCRIPTION)
