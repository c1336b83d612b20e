# Gives every test a fresh HOME of its own (with its XDG folders) under the build folder, so
# nothing a test or a program it starts writes for its user (autostart entry, desktop shortcut,
# settings) reaches the real user's files. Run by ctest before the tests, as a fixture.
#   cmake -DHOGARES=<dir;dir;...> -P preparar_hogares.cmake
foreach(hogar IN LISTS HOGARES)
    file(REMOVE_RECURSE "${hogar}")
    file(MAKE_DIRECTORY "${hogar}/.config" "${hogar}/.local/share" "${hogar}/.cache"
                        "${hogar}/run")
    # A session's runtime folder belongs to its user alone; the toolkit checks that.
    file(CHMOD "${hogar}/run" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
