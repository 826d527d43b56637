# Installs the build into a fresh ROOT under /usr, as the Debian package does.
file(REMOVE_RECURSE ${ROOT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  OUTPUT_QUIET
  COMMAND_ERROR_IS_FATAL ANY)
