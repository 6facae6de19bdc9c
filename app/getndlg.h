// SPDX-License-Identifier: GPL-3.0-or-later
// The number entry dialog "Saisie de N": a field that keeps to spaces and
// at most 50 decimal digits.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include "arith/amv.h"

class QFrame;
class QPushButton;

// The entry field: refuses a typed character that is neither a space nor
// a digit, and a typed digit that would be the 51st once it has replaced
// the selection, with a beep.
class TNEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNEdit(QWidget* Parent = nullptr);
    int DigitCount() const;
    // The digits that a key typed now would replace.
    int SelectedDigitCount() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

class TGetNDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10000;

    explicit TGetNDlg(QWidget* Parent = nullptr);

    // Shows Current in groups of three digits, modally. On OK, Result
    // receives the number typed (0 for an empty field) and the answer is
    // true; on Cancel Result is left alone.
    bool Execute(const TNumber* Current, PNumber Result);

    TNEdit* NEdit() const { return FNEdit; }
    // Digits "0" to "9" in the field.
    int DigitCount() const { return FNEdit->DigitCount(); }

    // The field's text as the change handler leaves it: at most 255
    // characters, spaces and digits only, no leading space, nothing after
    // the 50th digit.
    static QString CleanEntry(const QString& Text);

    // The field after an edit (typed, pasted, dropped) that turned Old into
    // New and left the cursor at Cursor, just after what it put in: the
    // text kept from Old stays whole, and what was put in is cleaned and
    // keeps only as many digits as the 50 leave room for.
    struct TEntry {
        QString Text;
        int Cursor;
    };
    static TEntry CleanEdit(const QString& Old, const QString& New, int Cursor);

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void NEditChange();
    void HelpBtnClick();

    QString FCleanText;  // the field's text after the last change
    QFrame* FBevel;
    TNEdit* FNEdit;
    QPushButton* FOKBtn;
    QPushButton* FCancelBtn;
    QPushButton* FHelpBtn;
};
