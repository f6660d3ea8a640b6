# Installs Kestrova like a desktop application (binary, sample services, launcher, desktop
# entry, icons, AppStream metainfo) and describes the Debian package that cpack makes.
include(GNUInstallDirs)

set(data ${CMAKE_SOURCE_DIR}/data)

# The binaries live in libexec; `kestrova` on the PATH starts them the way the run command
# does (on the sample services when no key is configured). The reminder agent is a mode of
# the same binary.
install(TARGETS Kestrova kestrova-sample-services
        RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kestrova)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/launch.sh
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kestrova RENAME launch)
configure_file(${data}/kestrova.in ${CMAKE_BINARY_DIR}/data/kestrova @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/data/kestrova DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/tools/sample-services/riyadh.nmea
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrova)

install(FILES ${data}/${KESTROVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/${KESTROVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data}/icons/${KESTROVA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The fixed-size icons are rendered from the SVG at build time.
add_executable(kestrova-render-icon ${CMAKE_SOURCE_DIR}/tools/render-icon.cpp)
target_link_libraries(kestrova-render-icon PRIVATE Qt6::Gui Qt6::Svg)
set(icon_pngs)
foreach(size 48 128 256)
  set(png ${CMAKE_BINARY_DIR}/data/icons/${size}/${KESTROVA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data/icons/${size}
    COMMAND kestrova-render-icon ${data}/icons/${KESTROVA_APP_ID}.svg ${size} ${png}
    DEPENDS kestrova-render-icon ${data}/icons/${KESTROVA_APP_ID}.svg
    COMMENT "Rendering the ${size} px application icon")
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kestrova-icons-png ALL DEPENDS ${icon_pngs})

# Debian wants the copyright and a compressed changelog (changelog.gz: a native package) beside the package's documents.
set(changelog_gz ${CMAKE_BINARY_DIR}/data/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND gzip -9nc ${data}/changelog > ${changelog_gz}
  DEPENDS ${data}/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(kestrova-changelog ALL DEPENDS ${changelog_gz})
install(FILES ${data}/copyright ${changelog_gz} ${CMAKE_SOURCE_DIR}/Kestrova/Resources/fonts/OFL.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrova)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_CONTACT "The Kestrova developers <developers@kestrova.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "weather forecast and prayer times in Arabic and English")
set(CPACK_PACKAGE_DESCRIPTION "Kestrova shows the weather of your position or of a saved city on
one scrolling screen: current conditions, the next prayer and the day's
prayer times with the Hijri date, a 24-hour strip, temperature ranges,
sunrise and sunset with wind, air quality and the qibla direction. Its
whole interface is in Arabic and English.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kestrova)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kestrova.example/)
# Runtime libraries come from dpkg-shlibdeps; the rest is what the binary loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6positioning6-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
