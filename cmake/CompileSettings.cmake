# One set of compile settings for every target of the tree: each library, program, test and benchmark links
# examdesk_settings (PRIVATE), so a new target gets the same warnings, Qt definitions and sanitizers.

option(EXAMDESK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (./test --sanitize)" OFF)

add_library(examdesk_settings INTERFACE)
target_compile_options(examdesk_settings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
# Product code spells every text as QStringLiteral or QLatin1String; tests (EXAMDESK_TEST set) may use plain
# literals in their tables of cases.
target_compile_definitions(examdesk_settings INTERFACE
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:EXAMDESK_TEST>>>:QT_NO_CAST_FROM_ASCII>
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
)
# Every include names its layer: "bank/engine/Database.h", "ui/TFrmDlg.h", "platform/rtf/RtfReader.h".
target_include_directories(examdesk_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(EXAMDESK_SANITIZE)
    target_compile_options(examdesk_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(examdesk_settings INTERFACE -fsanitize=address,undefined)
endif()

# For the fuzz targets (fuzz/run): every library is compiled with libFuzzer's coverage marks.
if(EXAMDESK_FUZZ)
    target_compile_options(examdesk_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()

find_program(EXAMDESK_CCACHE ccache)
if(EXAMDESK_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${EXAMDESK_CCACHE})
endif()

# examdesk_target(NAME): the settings every target of ours takes.
function(examdesk_target name)
    target_link_libraries(${name} PRIVATE examdesk_settings)
endfunction()
