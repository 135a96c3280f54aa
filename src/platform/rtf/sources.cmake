# The RTF codec's sources, listed once: the library in src/platform and the fuzz target in fuzz/ both build from
# this list, so the fuzzer always runs the code the program runs.
set(EXAMDESK_RICHTEXT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DibDecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DibDecoder.h
    ${CMAKE_CURRENT_LIST_DIR}/PictureDecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureDecoder.h
    ${CMAKE_CURRENT_LIST_DIR}/PictureGroup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureGroup.h
    ${CMAKE_CURRENT_LIST_DIR}/PngChunks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PngChunks.h
    ${CMAKE_CURRENT_LIST_DIR}/RtfFormats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RtfFormats.h
    ${CMAKE_CURRENT_LIST_DIR}/RtfKeywords.h
    ${CMAKE_CURRENT_LIST_DIR}/RtfLexer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RtfLexer.h
    ${CMAKE_CURRENT_LIST_DIR}/RtfLimits.h
    ${CMAKE_CURRENT_LIST_DIR}/RtfParser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RtfParser.h
    ${CMAKE_CURRENT_LIST_DIR}/RtfReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RtfReader.h
    ${CMAKE_CURRENT_LIST_DIR}/RtfWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RtfWriter.h
    ${CMAKE_CURRENT_LIST_DIR}/ScriptRuns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptRuns.h
    ${CMAKE_CURRENT_LIST_DIR}/TextCodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextCodec.h
)
