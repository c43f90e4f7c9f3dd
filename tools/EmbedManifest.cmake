# Writes the manifest into a C++ source as a raw string, so the checker and
# the generator carry the episode's list with them.
# Called with -DINPUT=... -DOUTPUT=...
file(READ "${INPUT}" text)
string(FIND "${text}" ")episode_manifest\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )episode_manifest\"")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; edit that file instead.\n"
  "#include \"tools/AssetManifest.h\"\n\n"
  "std::string_view AssetManifest::builtInText() {\n"
  "    static constexpr std::string_view kText = R\"episode_manifest(${text})episode_manifest\";\n"
  "    return kText;\n"
  "}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
