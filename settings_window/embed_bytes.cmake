# cmake -DINPUT=file.bin -DOUTPUT=file.cpp -P embed_bytes.cmake: the bytes
# of INPUT as the kLogoBytes array of logo_bytes.h.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR count "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "#include \"settings_window/logo_bytes.h\"\n\nconst uint8_t kLogoBytes[] = {${bytes}};\nconst std::size_t kLogoByteCount = ${count};\n")
