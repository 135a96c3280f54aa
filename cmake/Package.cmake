# The install tree and the Debian package (cpack -G DEB, or ./run --package). The programs go to bin/, everything
# they read to share/examdesk/ (the program folder of an installed copy: pictures, melodies, pages, the sample
# upgrade and the pristine bank with its key setting), and the desktop's files to their usual places. The
# candidate's own bank is never installed: the program makes it in ~/.local/share/examdesk/ on its first start.
include(GNUInstallDirs)
set(EXAMDESK_SHARE ${CMAKE_INSTALL_DATADIR}/examdesk)
set(EXAMDESK_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS examdesk examdesk-bank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${EXAMDESK_APPDIR}/pic ${EXAMDESK_APPDIR}/sound ${EXAMDESK_APPDIR}/htm ${EXAMDESK_APPDIR}/upgrade
    DESTINATION ${EXAMDESK_SHARE})
# The shipped key is the same for every copy (the pristine bank is made with it); the candidate's copy is theirs
# alone.
install(FILES ${EXAMDESK_PRISTINE_DIR}/ZOLQEB730618.db ${EXAMDESK_PRISTINE_DIR}/bank.ini
    DESTINATION ${EXAMDESK_SHARE}/data)
install(FILES ${EXAMDESK_PACKAGING}/examdesk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${EXAMDESK_PACKAGING}/examdesk.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages and the Debian changelog, compressed without a time stamp so the package is the same each build.
set(EXAMDESK_GZ_DIR ${CMAKE_BINARY_DIR}/packaging)
set(EXAMDESK_GZ_FILES)
foreach(source examdesk.1 examdesk-bank.1 changelog.Debian)
    set(out ${EXAMDESK_GZ_DIR}/${source}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${EXAMDESK_GZ_DIR}
        COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${EXAMDESK_PACKAGING}/${source} ${out}
        DEPENDS ${EXAMDESK_PACKAGING}/${source}
        VERBATIM)
    list(APPEND EXAMDESK_GZ_FILES ${out})
endforeach()
add_custom_target(examdesk_packaging ALL DEPENDS ${EXAMDESK_GZ_FILES})
install(FILES ${EXAMDESK_GZ_DIR}/examdesk.1.gz ${EXAMDESK_GZ_DIR}/examdesk-bank.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${EXAMDESK_PACKAGING}/copyright ${EXAMDESK_GZ_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME examdesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "examdesk maintainers <maintainers@users.noreply.c-seed-83895715.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "study program for the safety engineer qualification examination")
set(CPACK_PACKAGE_DESCRIPTION "A desktop study program in Simplified Chinese for candidates preparing for the
safety engineer qualification examination. It ships with a question bank by
subject, chapter and knowledge point, and keeps the candidate's progress in
the same encrypted database: chapter practice, practice by knowledge point,
timed mock exams drawn at random and graded, exam history and export to an
editable document, own questions, a study plan with countdown, study log,
score charts, answer timers, background music and bank upgrades.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries from what the programs link (dpkg-shlibdeps); the rest from what the program reads at run time:
# the soundfont, the two Chinese font families, Qt's Chinese texts, and the desktop's opener for documents.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "timgm6mb-soundfont, fonts-arphic-uming, fonts-wqy-zenhei, qt6-translations-l10n, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
