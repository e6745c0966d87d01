# The page's tests, in Debian's Chromium, headless, driven through the DevTools protocol by the
# driver that package-lock.json pins. The driver is installed into the build tree, never beside the
# sources. add_page_tests(PREFIX PAGE_DIRECTORY) adds them for the page in that folder and leaves
# their names in page_tests_added.
find_program(ORDERED_SET_DEMO_CHROMIUM NAMES chromium chromium-browser)
find_program(ORDERED_SET_DEMO_NODE NAMES node nodejs)
find_program(ORDERED_SET_DEMO_NPM npm)
find_program(ORDERED_SET_DEMO_ICONV iconv)
foreach(tool CHROMIUM NODE NPM ICONV)
    if(NOT ORDERED_SET_DEMO_${tool})
        message(FATAL_ERROR "The page's tests need Chromium, node, npm and iconv, and ${tool} was "
                            "not found. On Debian: sudo apt-get install chromium npm")
    endif()
endforeach()

set(page_tests_source ${CMAKE_CURRENT_LIST_DIR})
set(page_test_driver ${PROJECT_BINARY_DIR}/web-test-driver)
set(driver_stamp ${page_test_driver}/node_modules/.package-lock.json)
add_custom_command(OUTPUT ${driver_stamp}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_tests_source}/package.json
            ${page_tests_source}/package-lock.json ${page_test_driver}
    # Exactly what the lock file says, checked against its hashes; no install scripts run.
    COMMAND ${ORDERED_SET_DEMO_NPM} ci --ignore-scripts --no-audit --no-fund
            --prefix ${page_test_driver}
    DEPENDS ${page_tests_source}/package.json ${page_tests_source}/package-lock.json
    COMMENT "Installing the browser driver that tests/web/package-lock.json pins"
    VERBATIM)
add_custom_target(web_test_driver ALL DEPENDS ${driver_stamp})

function(add_page_tests prefix page_directory)
    set(environment
        NODE_PATH=${page_test_driver}/node_modules
        CHROMIUM=${ORDERED_SET_DEMO_CHROMIUM}
        PAGE_DIRECTORY=${page_directory}
        EXPECTED_OUTPUT=${PROJECT_SOURCE_DIR}/tests/src/expected-output.gbk
        SCREENSHOTS=${PROJECT_BINARY_DIR}/screenshots/${prefix})
    set(added)
    foreach(answer key tap older-browser served again hex split)
        add_test(NAME ${prefix}ProgramRun/${answer}
                 COMMAND ${ORDERED_SET_DEMO_NODE} ${page_tests_source}/program_run_test.js
                         ${answer})
        list(APPEND added ${prefix}ProgramRun/${answer})
    endforeach()
    add_test(NAME ${prefix}BoundKeysAgreeWithTheNativeSet
             COMMAND ${ORDERED_SET_DEMO_NODE} ${page_tests_source}/bound_keys_test.js)
    list(APPEND added ${prefix}BoundKeysAgreeWithTheNativeSet)
    foreach(use long-key select phone desktop contrast walk)
        add_test(NAME ${prefix}PageUse/${use}
                 COMMAND ${ORDERED_SET_DEMO_NODE} ${page_tests_source}/page_use_test.js ${use})
        list(APPEND added ${prefix}PageUse/${use})
    endforeach()
    foreach(paste tables recovered latin utf8-on-936 chinese lost pause strange fit)
        add_test(NAME ${prefix}PasteWhatYouSee/${paste}
                 COMMAND ${ORDERED_SET_DEMO_NODE} ${page_tests_source}/paste_test.js ${paste})
        list(APPEND added ${prefix}PasteWhatYouSee/${paste})
    endforeach()
    foreach(language follows switch one-language no-webassembly unprepared)
        add_test(NAME ${prefix}Language/${language}
                 COMMAND ${ORDERED_SET_DEMO_NODE} ${page_tests_source}/language_test.js ${language})
        list(APPEND added ${prefix}Language/${language})
    endforeach()
    add_test(NAME ${prefix}GbkEncoderAgreesWithIconv
             COMMAND ${ORDERED_SET_DEMO_NODE} ${page_tests_source}/gbk_encoder_test.js)
    list(APPEND added ${prefix}GbkEncoderAgreesWithIconv)
    # The page "What you see, why, and the fix" in each language, against its Markdown source.
    set(languages en zh)
    set(sources what-you-see.md what-you-see.zh.md)
    foreach(language source IN ZIP_LISTS languages sources)
        add_test(NAME ${prefix}WhatYouSee/${language}
                 COMMAND ${ORDERED_SET_DEMO_NODE} ${page_tests_source}/what_you_see_test.js
                         ${language} ${PROJECT_SOURCE_DIR}/docs/${source})
        list(APPEND added ${prefix}WhatYouSee/${language})
    endforeach()
    set_tests_properties(${added} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 180)
    set(page_tests_added ${added} PARENT_SCOPE)
endfunction()
