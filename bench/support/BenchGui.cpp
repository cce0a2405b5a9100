// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>

#include <memory>

// Replaces the plain application of the benchmark main.
std::unique_ptr<QCoreApplication> makeBenchApplication(int& argc, char** argv) {
    return std::make_unique<QGuiApplication>(argc, argv);
}
