#pragma once
// What the key readout window shows when nothing has changed it, and how the
// tests read it back.

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "form1.h"
#include "forms/testing/testing.h"

// The title and every caption, as the user reads them.
inline QStringList ShownTexts(Form1& window) {
  using forms::testing::WidgetOf;
  return {forms::testing::WindowOf(window)->windowTitle(),
          forms::testing::ToQString(window.Caption()),
          qobject_cast<QPushButton*>(WidgetOf(window, "Command1"))->text(),
          qobject_cast<QLabel*>(WidgetOf(window, "Label3"))->text(),
          qobject_cast<QLabel*>(WidgetOf(window, "Label2"))->text(),
          qobject_cast<QLabel*>(WidgetOf(window, "Label1"))->text()};
}

// The title and captions as the window's table stores them.
inline const QStringList kStoredTexts = {
    QStringLiteral("Form1"),
    QStringLiteral("Form1"),
    QStringLiteral("E n d e "),
    QStringLiteral("Taste drücken !!"),
    QStringLiteral("2. Prüfen  mit Haltepunkt."),
    QStringLiteral("1. Auslesen von Tastatureingaben. Mit einem  Steuerelement muss KeyPreview "
                   "auf True stehen."),
};
