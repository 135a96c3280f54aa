# The program folder's pictures and pages. Included from the top level after add_subdirectory(src), so the
# examdesk-art tool exists when it is built. Paths are taken from this file's place rather than the project's,
# so the file works whichever project includes it.
get_filename_component(EXAMDESK_ASSETS_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# pic/: drawn by examdesk-art. The tool is the only input, so a stamp file stands for the whole folder and every
# change to the drawing code (which relinks the tool) draws the pictures again.
if(TARGET examdesk-art)
    set(EXAMDESK_PIC_STAMP ${CMAKE_BINARY_DIR}/examdesk-pic.stamp)
    add_custom_command(
        OUTPUT ${EXAMDESK_PIC_STAMP}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${EXAMDESK_APPDIR}/pic
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:examdesk-art> ${EXAMDESK_APPDIR}/pic
        COMMAND ${CMAKE_COMMAND} -E touch ${EXAMDESK_PIC_STAMP}
        DEPENDS examdesk-art
        COMMENT "Drawing the program's pictures into ${EXAMDESK_APPDIR}/pic"
        VERBATIM)
    add_custom_target(examdesk_pictures ALL DEPENDS ${EXAMDESK_PIC_STAMP})

    # The program's icon for the desktop's icon theme, installed with the package.
    set(EXAMDESK_ICONS_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
    set(EXAMDESK_ICONS_STAMP ${CMAKE_BINARY_DIR}/examdesk-icons.stamp)
    add_custom_command(
        OUTPUT ${EXAMDESK_ICONS_STAMP}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:examdesk-art> --icons
                ${EXAMDESK_ICONS_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${EXAMDESK_ICONS_STAMP}
        DEPENDS examdesk-art
        COMMENT "Drawing the program's icon into ${EXAMDESK_ICONS_DIR}"
        VERBATIM)
    add_custom_target(examdesk_icons ALL DEPENDS ${EXAMDESK_ICONS_STAMP})
endif()

# htm/: the help and product pages, copied as they are. The folder is replaced as a whole so a page removed
# from the sources does not linger in the program folder; CONFIGURE_DEPENDS notices added pages.
file(GLOB EXAMDESK_HTM_FILES CONFIGURE_DEPENDS ${EXAMDESK_ASSETS_ROOT}/htm/*)
set(EXAMDESK_HTM_STAMP ${CMAKE_BINARY_DIR}/examdesk-htm.stamp)
add_custom_command(
    OUTPUT ${EXAMDESK_HTM_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${EXAMDESK_APPDIR}/htm
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${EXAMDESK_ASSETS_ROOT}/htm ${EXAMDESK_APPDIR}/htm
    COMMAND ${CMAKE_COMMAND} -E touch ${EXAMDESK_HTM_STAMP}
    DEPENDS ${EXAMDESK_HTM_FILES}
    COMMENT "Copying the help pages into ${EXAMDESK_APPDIR}/htm"
    VERBATIM)
add_custom_target(examdesk_pages ALL DEPENDS ${EXAMDESK_HTM_STAMP})

# sound/: the background melodies, written by examdesk-melodies from the note lists in its sources.
if(TARGET examdesk-melodies)
    set(EXAMDESK_SOUND_STAMP ${CMAKE_BINARY_DIR}/examdesk-sound.stamp)
    add_custom_command(
        OUTPUT ${EXAMDESK_SOUND_STAMP}
        COMMAND $<TARGET_FILE:examdesk-melodies> ${EXAMDESK_APPDIR}/sound
        COMMAND ${CMAKE_COMMAND} -E touch ${EXAMDESK_SOUND_STAMP}
        DEPENDS examdesk-melodies
        COMMENT "Writing the background melodies into ${EXAMDESK_APPDIR}/sound"
        VERBATIM)
    add_custom_target(examdesk_melodies ALL DEPENDS ${EXAMDESK_SOUND_STAMP})
endif()
