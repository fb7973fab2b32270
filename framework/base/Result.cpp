/*
 * Maps result codes to fixed English texts through a table indexed by the code itself. The strings
 * must therefore stay in the order of the constants in Result.h: index 16 holds the read/write
 * text for kResultReadWriteFailed, and index 22 the text for kResultResourceNotFound.
 */
#include "framework/base/Result.h"

namespace {

// The last entry is one string split over two source lines. A comma between the halves would make
// 33 texts for 32 places and fail to compile; a missing text would compile and leave a null
// pointer at the end.
constexpr const char* kResultTexts[kResultTextCount] = {
    "Success!",
    "Generic Failure.",
    "Handled result.",
    "Operation completed successfully",
    "User has cancelled operation.",
    "Not enough memory to perform action.",
    "Bad parameter has been passed.",
    "An object couldn't be accessed because it was busy or in use already.",
    "A function call has been made to an object that is invalid.",
    "A file could not be located.",
    "The function has not been written yet.",
    "A system preference couldn't be read/written.",
    "A parameter was out of sensible range.",
    "A buffer has been accessed past its end.",
    "An error occurred opening the requested file.",
    "An error occurred on attempting to close a file stream.",
    "An error occurred on attempting to read/write data from/to a file stream.",
    "The file being accessed is invalid.",
    "The target file already existed.",
    "An error occurred on attempting to return a path name.",
    "An error occurred parsing data from a text resource file.",
    "An error occurred writing data to a binary resource file.",
    "A requested resource was not found.",
    "An error occurred reading data from a binary resource file.",
    "An error occurred on attempting to create an object.",
    "The object being accessed is damaged (overwritten?).",
    "Whatever you did, it was in really bad taste,\nwe implore you to reconsider.",
    "A network operation has failed - not fatal, execution may continue",
    "A network error occurred - networking is probably no longer functional.",
    "An object which has a key value that's already present in the dictionary cannot be inserted.",
    "The comparison callback for this dictionary returned an invalid result.",
    "An action that required a valid key to be found failed due to no key of that value being "
    "present in the dictionary.",
};

}  // namespace

const char* GetResultText(tCResult code) {
  // A code is a plain int, so both bounds are tested: -1 and 32 each give the text of 1.
  if (code < 0 || code >= kResultTextCount) code = kResultFailure;
  return kResultTexts[code];
}
