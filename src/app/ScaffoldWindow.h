#pragma once

#include <QWidget>

// Scaffolding: the empty top-level window Tollin opens until the main window exists.
class ScaffoldWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScaffoldWindow(QWidget* parent = nullptr);
};
