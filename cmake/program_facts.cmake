# What the product repeats of the program, read from where it is written once: the names and the
# key from src/main.cpp, and the prompt of the pause from platform/pause/pause.cpp. The texts that
# show them (the command's help, the page, the explorer's sets) are made from these at build time,
# so a change to the program's arrays or to the prompt reaches every one of them. The reader is
# strict: anything it does not recognise stops the configure step with a message saying what and
# where, rather than leaving a text that no longer says what the program does.
#
# It sets, in the including scope:
#   ORDERED_SET_DEMO_LATIN_NAMES, ORDERED_SET_DEMO_CHINESE_NAMES: each name's bytes, as hex
#       digits, in the order of main's arrays (the Chinese ones are code page 936 (GBK) bytes);
#   ORDERED_SET_DEMO_LATIN_NAME_COUNT, ORDERED_SET_DEMO_CHINESE_NAME_COUNT: how many, as words
#       ("five");
#   ORDERED_SET_DEMO_KEY: the bytes of the key that main asks lower_bound and upper_bound for,
#       as hex digits;
#   ORDERED_SET_DEMO_PAUSE_PROMPT: the pause's prompt, as text.

set(program_facts_main ${PROJECT_SOURCE_DIR}/src/main.cpp)
set(program_facts_pause ${PROJECT_SOURCE_DIR}/platform/pause/pause.cpp)
# An edit to either file configures the build again, so the texts made from them follow it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${program_facts_main}
                                                               ${program_facts_pause})

function(program_facts_fail file)
    string(CONCAT what ${ARGN})
    message(FATAL_ERROR "Reading ${file}: ${what}. The build makes the product's texts from it "
                        "(cmake/program_facts.cmake); change the one or the other.")
endfunction()

# The bytes of a C++ string literal's contents, as hex digits. Only plain characters and \xHH
# escapes are known, and a \xHH followed by one more hex digit is refused: C++ would read that as
# one longer escape.
function(program_facts_literal_bytes file contents out)
    if(contents MATCHES "\\\\x[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
        program_facts_fail(${file} "the literal \"${contents}\" has a hex escape followed by a "
                                   "hex digit")
    endif()
    # The names go into CMake lists and texts: a semicolon or bracket in one would be taken apart.
    if(contents MATCHES "[][;]")
        program_facts_fail(${file} "the literal \"${contents}\" holds a semicolon or a bracket")
    endif()
    set(bytes "")
    string(REGEX MATCHALL "\\\\x[0-9A-Fa-f][0-9A-Fa-f]|[^\\\\]" pieces "${contents}")
    foreach(piece IN LISTS pieces)
        if(piece MATCHES "^\\\\x(..)$")
            string(TOUPPER ${CMAKE_MATCH_1} byte)
        else()
            string(HEX "${piece}" byte)
            string(TOUPPER ${byte} byte)
        endif()
        string(APPEND bytes ${byte})
    endforeach()
    set(${out} ${bytes} PARENT_SCOPE)
endfunction()

# Drops the blanks and // comments at the start of the variable `text`.
macro(program_facts_skip_blanks text)
    if(${text} MATCHES "^([ \t\r\n]|//[^\n]*\n)+")
        string(LENGTH "${CMAKE_MATCH_0}" program_facts_skipped)
        string(SUBSTRING "${${text}}" ${program_facts_skipped} -1 ${text})
    endif()
endmacro()

# The string literals of `std::string NAME[SIZE] = {...};` in `text`, each as hex digits, in order:
# one literal per element, each followed by a comma (the last one's optional) and by nothing but
# blanks and // comments.
function(program_facts_array file text name out)
    set(opening "std::string ${name}[")
    string(FIND "${text}" "${opening}" first)
    string(FIND "${text}" "${opening}" last REVERSE)
    if(first EQUAL -1)
        program_facts_fail(${file} "no array \"${opening}...] = {...};\"")
    endif()
    if(NOT first EQUAL last)
        program_facts_fail(${file} "more than one array \"${opening}...]\"")
    endif()
    string(SUBSTRING "${text}" ${first} -1 rest)
    if(NOT rest MATCHES "^std::string ${name}\\[([0-9]+)\\] = {")
        program_facts_fail(${file} "the array ${name} is not declared as \"${opening}SIZE] = {\"")
    endif()
    set(size ${CMAKE_MATCH_1})
    string(LENGTH "${CMAKE_MATCH_0}" skipped)
    string(SUBSTRING "${rest}" ${skipped} -1 rest)

    set(values "")
    while(TRUE)
        program_facts_skip_blanks(rest)
        if(rest MATCHES "^};")
            break()
        endif()
        if(NOT rest MATCHES "^\"(([^\"\\\\\n]|\\\\x[0-9A-Fa-f][0-9A-Fa-f])*)\"")
            string(REGEX MATCH "^[^\n]*" line "${rest}")
            program_facts_fail(${file} "in the array ${name}, \"${line}\" is not a string literal "
                                       "of plain characters and \\xHH escapes")
        endif()
        program_facts_literal_bytes(${file} "${CMAKE_MATCH_1}" bytes)
        if(bytes IN_LIST values)
            program_facts_fail(${file} "the array ${name} holds \"${CMAKE_MATCH_1}\" twice, and "
                                       "the set keeps it once")
        endif()
        list(APPEND values ${bytes})
        string(LENGTH "${CMAKE_MATCH_0}" skipped)
        string(SUBSTRING "${rest}" ${skipped} -1 rest)
        program_facts_skip_blanks(rest)
        if(rest MATCHES "^,")
            string(SUBSTRING "${rest}" 1 -1 rest)
        elseif(NOT rest MATCHES "^};")
            string(REGEX MATCH "^[^\n]*" line "${rest}")
            program_facts_fail(${file} "in the array ${name}, \"${line}\" follows an element")
        endif()
    endwhile()

    list(LENGTH values count)
    if(NOT count EQUAL size)
        program_facts_fail(${file} "the array ${name} is declared with ${size} elements and holds "
                                   "${count}")
    endif()
    # The set is filled from the whole array: every `name + N` in main must count all of it.
    string(REGEX MATCHALL "${name} \\+ [0-9]+" ends "${text}")
    if(NOT ends)
        program_facts_fail(${file} "no \"${name} + SIZE\" fills a set from the array ${name}")
    endif()
    foreach(end IN LISTS ends)
        if(NOT end STREQUAL "${name} + ${count}")
            program_facts_fail(${file} "\"${end}\" leaves out elements of the array ${name}, which "
                                       "holds ${count}")
        endif()
    endforeach()
    set(${out} ${values} PARENT_SCOPE)
endfunction()

# The one literal of `SET.SEARCH(std::string("..."))` in `text`, as hex digits.
function(program_facts_search_key file text search out)
    # The same literals as the arrays': an octal escape or a \n would be read as its letters.
    string(REGEX MATCHALL
           "name2\\.${search}\\(std::string\\(\"([^\"\\\\\n]|\\\\x[0-9A-Fa-f][0-9A-Fa-f])*\"\\)\\)"
           calls "${text}")
    list(LENGTH calls found)
    if(NOT found EQUAL 1)
        program_facts_fail(${file} "${found} calls name2.${search}(std::string(\"...\")), not one")
    endif()
    string(REGEX MATCH "\"(.*)\"" literal "${calls}")
    program_facts_literal_bytes(${file} "${CMAKE_MATCH_1}" bytes)
    set(${out} ${bytes} PARENT_SCOPE)
endfunction()

# A count as the texts write it: a word up to twelve, digits beyond.
function(program_facts_count_word list out)
    list(LENGTH ${list} count)
    set(words zero one two three four five six seven eight nine ten eleven twelve)
    if(count LESS_EQUAL 12)
        list(GET words ${count} word)
    else()
        set(word ${count})
    endif()
    set(${out} ${word} PARENT_SCOPE)
endfunction()

file(READ ${program_facts_main} program_facts_text)
program_facts_array(${program_facts_main} "${program_facts_text}" source1 ORDERED_SET_DEMO_LATIN_NAMES)
program_facts_array(${program_facts_main} "${program_facts_text}" source2
                    ORDERED_SET_DEMO_CHINESE_NAMES)
program_facts_count_word(ORDERED_SET_DEMO_LATIN_NAMES ORDERED_SET_DEMO_LATIN_NAME_COUNT)
program_facts_count_word(ORDERED_SET_DEMO_CHINESE_NAMES ORDERED_SET_DEMO_CHINESE_NAME_COUNT)

program_facts_search_key(${program_facts_main} "${program_facts_text}" lower_bound
                         program_facts_lower_key)
program_facts_search_key(${program_facts_main} "${program_facts_text}" upper_bound
                         program_facts_upper_key)
if(NOT program_facts_lower_key STREQUAL program_facts_upper_key)
    program_facts_fail(${program_facts_main} "lower_bound and upper_bound are asked for two keys")
endif()
if(NOT program_facts_lower_key IN_LIST ORDERED_SET_DEMO_CHINESE_NAMES)
    program_facts_fail(${program_facts_main} "the key is none of source2's names")
endif()
set(ORDERED_SET_DEMO_KEY ${program_facts_lower_key})

# The prompt: plain printable ASCII, which reads right in every code page and needs no escape in
# the texts that show it.
file(READ ${program_facts_pause} program_facts_text)
string(REGEX MATCHALL "constexpr const char\\* prompt = \"[^\"\n]*\"" program_facts_prompts
       "${program_facts_text}")
list(LENGTH program_facts_prompts program_facts_found)
if(NOT program_facts_found EQUAL 1)
    program_facts_fail(${program_facts_pause}
                       "${program_facts_found} definitions of the prompt as "
                       "\"constexpr const char* prompt = ...;\", not one")
endif()
# The literal must end the statement: a prompt split into adjacent literals is not read in part.
if(NOT program_facts_text MATCHES "constexpr const char\\* prompt = \"[^\"\n]*\";")
    program_facts_fail(${program_facts_pause} "the prompt is not one literal ending its statement")
endif()
string(REGEX MATCH "\"(.*)\"" program_facts_literal "${program_facts_prompts}")
set(ORDERED_SET_DEMO_PAUSE_PROMPT "${CMAKE_MATCH_1}")
if(NOT ORDERED_SET_DEMO_PAUSE_PROMPT MATCHES "^[] !#-[^-~]+$")
    program_facts_fail(${program_facts_pause} "the prompt \"${ORDERED_SET_DEMO_PAUSE_PROMPT}\" is "
                                              "not plain printable ASCII without quotes or "
                                              "backslashes")
endif()

# configure_file(@ONLY) for a text made from these facts, refusing a template that names a variable
# not set or empty: configure_file would put nothing in its place, and the text would say less than
# the program does without anyone seeing it.
function(program_facts_configure template output)
    file(READ ${template} text)
    string(REGEX MATCHALL "@[A-Za-z_0-9]+@" names "${text}")
    list(REMOVE_DUPLICATES names)
    foreach(name IN LISTS names)
        string(REGEX REPLACE "^@(.*)@$" "\\1" name ${name})
        if("${${name}}" STREQUAL "")
            message(FATAL_ERROR "${template} names @${name}@, which is not set or empty here")
        endif()
    endforeach()
    configure_file(${template} ${output} @ONLY ${ARGN})
endfunction()
