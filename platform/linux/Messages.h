#pragma once
// The messages of the Linux services, in the run's language (platform::Locale): French in a
// French session, English otherwise. The launcher writes them into its French log lines, and
// one run speaks one language, reasons of the C library included.
#include <string>

namespace platform::linux_impl {

// A message in both languages; {0} and {1} stand for the values given.
struct Message {
  const char* french;
  const char* english;
};

inline constexpr Message kFileMissing{"Le fichier « {0} » n'existe pas.", "The file \u201C{0}\u201D does not exist."};
// {0} the application's name, {1} why.
inline constexpr Message kNotLaunched{"L'application « {0} » n'a pas pu être lancée ({1}).",
                                      "The application \u201C{0}\u201D could not be launched ({1})."};

// The message in the run's language.
std::string Say(const Message& message, const std::string& first = {}, const std::string& second = {});

// Why a system call failed, from its error number, in the run's language, in words of our
// own, whatever message catalogues the C library has: French from a table of the errors a
// start of a program meets, English as the C library's untranslated description.
std::string ErrorReason(int errorNumber);

}  // namespace platform::linux_impl
