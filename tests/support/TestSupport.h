#pragma once
#include "app/Database.h"

#include <QTemporaryDir>
#include <memory>

// A fresh embedded catalogue in a temporary folder, with the real schema. Demo data only when
// asked; most tests add the few rows they need.
class TestCatalogue {
public:
    explicit TestCatalogue(bool demo = false, const QString &database = QStringLiteral("dbMoranzel"));
    ~TestCatalogue();
    TADOConnection &connection() { return *m_conn; }
    QString folder() const { return m_dir.path(); }
    // Runs SQLite text directly (fixtures).
    void exec(const QString &sql);
    QVariant scalar(const QString &tsql);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TADOConnection> m_conn;
    TADOConnection *m_previousDefault;
};
