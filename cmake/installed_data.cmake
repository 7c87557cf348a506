# The installed form beyond the programs themselves: the data folder that
# the program searches after the working directory and the XDG folders,
# the man pages in English and German, the bash completion of korvante-analyse and the
# documentation of docs/. Included before any target is made, so that every
# source sees KORVANTE_DATADIR.
include(GNUInstallDirs)
add_compile_definitions(KORVANTE_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/korvante")
install(FILES ${CMAKE_SOURCE_DIR}/man/korvante.1 ${CMAKE_SOURCE_DIR}/man/korvante-analyse.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The German pages, which man shows in a German locale.
install(FILES ${CMAKE_SOURCE_DIR}/man/de/korvante.1 ${CMAKE_SOURCE_DIR}/man/de/korvante-analyse.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
install(FILES ${CMAKE_SOURCE_DIR}/share/bash-completion/completions/korvante-analyse
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# share/doc/korvante: the files link to each other by their bare names
# (json.md to the JSON document's schema beside it).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING
        PATTERN "*.md" PATTERN "*.schema.json")
