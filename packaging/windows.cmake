# The Windows program's archive: `cpack` in the windows build (or its `package` target) makes
# trelk-controller-<version>-windows-x86_64.zip with the program, the README and the licence.

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The trelk-controller developers")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(TRELK_TESTS)
    add_test(NAME packaging.windows_archive
        COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/windows_archive_test.sh
            ${CMAKE_BINARY_DIR} $<TARGET_FILE:trelk-controller> ${PROJECT_VERSION}
            $<TARGET_FILE:trelk-read-resources>)
    set_tests_properties(packaging.windows_archive PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
