# Installation values of the pad's initialisation record: the same for every
# record of one installation, set when the till's build is configured.
# The defaults are placeholders with the right form.
set(SIGNPAD_SERVER_HOST "pos.example.net" CACHE STRING "Host name of the payment network's server")
set(SIGNPAD_MERCHANT_ID "abcd01" CACHE STRING "First installation code: four lower-case letters, two digits")
set(SIGNPAD_TERMINAL_ID "abcd02" CACHE STRING "Second installation code: four lower-case letters, two digits")
set(SIGNPAD_SERIAL_NUMBER "0000000000000000" CACHE STRING "Installation number: sixteen decimal digits")
mark_as_advanced(SIGNPAD_SERVER_HOST SIGNPAD_MERCHANT_ID SIGNPAD_TERMINAL_ID SIGNPAD_SERIAL_NUMBER)

set(_label "[A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?")
set(_code "^[a-z][a-z][a-z][a-z][0-9][0-9]$")
set(_d "[0-9][0-9][0-9][0-9]")

function(_signpad_require name regex form)
  string(LENGTH "${${name}}" _len)
  if(NOT "${${name}}" MATCHES "${regex}" OR _len GREATER 253)
    message(FATAL_ERROR "${name} does not have its form: it must be ${form}. "
                        "Set it with -D${name}=... when configuring.")
  endif()
endfunction()

_signpad_require(SIGNPAD_SERVER_HOST "^${_label}(\\.${_label})*$" "a host name (letters, digits, '-' and '.')")
_signpad_require(SIGNPAD_MERCHANT_ID "${_code}" "four lower-case letters followed by two digits")
_signpad_require(SIGNPAD_TERMINAL_ID "${_code}" "four lower-case letters followed by two digits")
_signpad_require(SIGNPAD_SERIAL_NUMBER "^${_d}${_d}${_d}${_d}$" "sixteen decimal digits")
