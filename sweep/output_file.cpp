#include "sweep/output_file.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace eis {
namespace {

// std::to_chars in scientific form with precision 15 gives exactly the text of
// "%.15e" in the C locale, the spelling of infinities and NaNs included.
void append_scientific(std::string& out, double value) {
  char buffer[32];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 15);
  out.append(buffer, r.ptr);
}

SpectrumWrite failure(const char* what, const std::string& name, int reason) {
  return {false, std::string("error: cannot ") + what + " " + name + ": " + std::strerror(reason) + "\n"};
}

}  // namespace

SpectrumWrite write_spectrum(const std::string& name, const Spectrum& spectrum, std::int32_t count) {
  std::string text;
  for (std::int32_t k = 0; k < count; ++k) {
    append_scientific(text, spectrum.real_part[k]);
    text += ", ";
    append_scientific(text, spectrum.imag_part[k]);
    text += "\r\n";
  }

  // Binary mode: the line ends are the two bytes written above, untranslated.
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return failure("create", name, errno);
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    const int reason = errno;
    std::fclose(file);
    return failure("write", name, reason);
  }
  // Closing flushes the buffer: a full disk often shows only here.
  if (std::fclose(file) != 0) return failure("write", name, errno);
  return {};
}

}  // namespace eis
