// The DOS error message on the screen.
#include "ui/dos_errors.h"

#include "platform/crt.h"
#include "platform/dosfile.h"
#include "text/dos_error_text.h"
#include "ui/screen.h"

// The number is written beside the text because it is the only thing that tells apart codes with
// the same text, or those that reach the default text.
void ShowDosErrorMessage() {
  Write("Fehlermeldung ");
  WriteInt(gDos.lastError);
  Write(": ");
  // Only the text is inverse; normal colours return after the line end so that later output does
  // not inherit the highlight.
  InverseColours();
  WriteLn(DosErrorText(gDos.lastError));
  NormalColours();
}
