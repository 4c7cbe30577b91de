#include "TestSupport.h"
#include "centraldb/EmbeddedCatalog.h"

TestCatalogue::TestCatalogue(bool demo, const QString &database) : m_previousDefault(TADOConnection::defaultConnection())
{
    m_conn = std::make_unique<TADOConnection>();
    ConnectionParams p;
    p.appName = QStringLiteral("Varnelo");
    p.database = database;
    p.server = QStringLiteral("embedded:") + m_dir.path();
    p.create = true;
    p.demo = demo;
    m_conn->open(p);
    TADOConnection::setDefaultConnection(m_conn.get());
}

TestCatalogue::~TestCatalogue()
{
    if (TADOConnection::defaultConnection() == m_conn.get())
        TADOConnection::setDefaultConnection(m_previousDefault);
}

void TestCatalogue::exec(const QString &sql) { EmbeddedCatalog::execScript(m_conn->database(), sql); }

QVariant TestCatalogue::scalar(const QString &tsql)
{
    TQuery q(tsql, m_conn.get());
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}
