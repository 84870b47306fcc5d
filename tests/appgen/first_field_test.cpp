/*
 * Checks, without a machine or screen, how FirstField cuts an answer out of a typed line and how
 * ApplicationErrorNumber turns DOS error codes into the generator's numbers.
 */
#include <gtest/gtest.h>

#include "appgen/application.h"
#include "appgen/console.h"
#include "platform/dos/dos.h"

namespace appgen {
namespace {

TEST(FirstField, KeepsTheFirstFieldOfTheTypedLine) {
  struct Case {
    std::string typed, answer;
  };
  // Blanks are dropped only before an unquoted field, which ends at a comma. A leading quote keeps
  // commas and ends the field at the next quote or the line's end.
  for (const auto& [typed, answer] : {
           Case{"", ""},
           Case{"   ", ""},
           Case{"one,two,three", "one"},
           Case{"  a  ", "a  "},
           Case{"x  , y", "x  "},
           Case{",later", ""},
           Case{"\"a, b\" and more", "a, b"},
           Case{"  \"open, never closed", "open, never closed"},
           Case{"\"\"", ""},
           Case{"mid\"quote, x", "mid\"quote"},
           Case{"CaSe StAyS", "CaSe StAyS"},
       }) {
    EXPECT_EQ(FirstField(typed), answer) << '[' << typed << ']';
  }
}

TEST(ApplicationErrorNumber, MapsDosErrorsToTheGeneratorsNumbers) {
  using namespace platform::dos;
  struct Case {
    std::uint16_t dos;
    int number;
  };
  // Write fault, read fault and general failure share 57.
  for (const auto& [dos, number] :
       {Case{kAccessDenied, 75}, Case{kTooManyOpenFiles, 67}, Case{kWriteProtected, 70},
        Case{kDriveNotReady, 71}, Case{kWriteFault, 57}, Case{kReadFault, 57},
        Case{kGeneralFailure, 57}}) {
    EXPECT_EQ(ApplicationErrorNumber(dos), number) << dos;
  }
}

}  // namespace
}  // namespace appgen
