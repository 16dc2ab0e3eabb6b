# Run by CPack on the package's staging tree before the package is made:
# Debian wants manual pages and the changelog compressed with gzip at the
# highest level and without a time stamp (gzip -9n).
file(GLOB_RECURSE _documents
  ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.[1-9]
  ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog)
foreach(_document IN LISTS _documents)
  execute_process(COMMAND gzip -9nf ${_document} RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${_document}")
  endif()
endforeach()
if(NOT _documents)
  message(FATAL_ERROR "no manual page or changelog found below ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
