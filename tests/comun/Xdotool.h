#pragma once
// The real pointer and keyboard, driven by xdotool as the user drives them.

#include <QCursor>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline void Xdotool(const QStringList &argumentos)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), argumentos);
    ASSERT_TRUE(xdotool.waitForFinished());
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// xdotool's own wait never ends when the pointer is there already.
inline void LlevarPuntero(QPoint global)
{
    Xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == global; }))
        << QCursor::pos().x() << "," << QCursor::pos().y();
}

inline QPoint Centro(const QWidget *control) { return control->mapToGlobal(control->rect().center()); }
