#pragma once
// Key filters for line edits.
class QLineEdit;

// Refuses the letters A to Z and a to z with a beep as they are typed into an edit box.
void RefuseLettersWithBeep(QLineEdit *edit);
