// Document timings: the cloud browser's loading of 40 files from the local store (30 photos of
// 4000 x 3000 and 10 PDFs: read, kind detected, thumbnails made), and the protocol inbox's query
// for a requester with 2,000 of 200,000 protocols, on the embedded engine and on PostgreSQL side
// by side (BenchEngines.h). Prints medians.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "documents/protocolos/ProtocolosConcluidosOuRejeitados.h"
#include "documents/visualizacao/VerArquivosNaNuvem.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>

namespace {

// Encodes a 4000 x 3000 JPEG at quality 85: a diagonal gradient under 200 squares of 100 x 100.
// Their corners, (i * 397) % 3900 and (i * 211) % 2900, keep each square inside the image; for
// example, i = 10 is drawn at (70, 2110).
QByteArray foto()
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, QColor(0x30, 0x60, 0xA0));
    g.setColorAt(1, QColor(0xE0, 0xC0, 0x80));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 200; ++i)
        p.fillRect((i * 397) % 3900, (i * 211) % 2900, 100, 100, QColor::fromHsv((i * 37) % 360, 200, 220));
    // Ends the painter before the image is saved, so the painting is complete in what gets
    // encoded.
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return b;
}

QByteArray pdf()
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    QPainter p(&w);
    // Five pages; newPage runs only before pages 2 to 5, because the writer already starts on a
    // page.
    for (int i = 0; i < 5; ++i) {
        if (i)
            w.newPage();
        p.drawText(300, 300, QStringLiteral("Página %1").arg(i + 1));
    }
    // Ending the painter completes the PDF in the buffer before the buffer is returned.
    p.end();
    return b;
}

}

int main(int argc, char **argv)
{
    // A non-negative status from runBoth ends the program; only a negative one runs the measures
    // here.
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;
    // User 7 is also requester 7, whose protocols the inbox measures below read.
    svc.local().idUsuario = 7;

    // the thumbnails do not touch the database: measured once, in the embedded engine's run
    if (BenchEngines::engine() != QLatin1String("postgres")) {
        // The files are written under the bench/ subfolder of the test folder's storage path; the
        // window is given Pasta bench/ and these names as keys.
        const QString pasta = QDir(svc.folder()).filePath(QStringLiteral("Armazenamento/quorvel-bucket/bench/"));
        QDir().mkpath(pasta);
        const QByteArray jpg = foto(), doc = pdf();
        QStringList chaves;
        for (int i = 0; i < 40; ++i) {
            // Keys foto0..foto29 hold the JPEG and doc30..doc39 hold the PDF, because the PDF
            // names keep the counter i.
            const QString chave = i < 30 ? QStringLiteral("foto%1.jpg").arg(i) : QStringLiteral("doc%1.pdf").arg(i);
            QFile f(pasta + chave);
            f.open(QIODevice::WriteOnly);
            f.write(i < 30 ? jpg : doc);
            chaves << chave;
        }
        const double ms = mede(
            [&] {
                // Each run builds and loads a fresh window over the same 40 keys.
                TfrmVerArquivosNaNuvem w;
                w.Pasta = QStringLiteral("bench/");
                w.ListaDeArquivos = chaves;
                w.Carrega();
            },
            3);
        std::printf("cloud browser, 40 files (30 photos 4000x3000, 10 PDFs): median %.1f ms\n", ms);
    }

    // 200,000 protocols of 100 requesters; requester 7 has 2,000, a tenth of them in his inbox
    cat.exec(QStringLiteral(R"(
INSERT INTO tbgFilial (idFilial, nmFilial) VALUES (1, 'CENTRO');
INSERT INTO proStatusSolicitacao (idStatusSolicitacao, nmStatusSolicitacao) VALUES (1, 'NOVA'), (3, 'REJEITADA'), (4, 'APROVADA');
INSERT INTO proStatusProducao (idStatusProducao, nmStatusProducao) VALUES (1, 'ABERTA'), (5, 'ENCERRADA'), (6, 'AGUARDANDO'), (11, 'CONCLUÍDA');
)"));
    // Protocol i belongs to requester (i % 100) + 1, so requester 7 has the 2,000 protocols with i
    // % 100 = 6. Among those, i % 1000 = 6, 106 and 206 each pick a tenth, which are set to
    // REJEITADA, AGUARDANDO and CONCLUÍDA; for example, i = 1106 is AGUARDANDO. Both branches
    // write the same rows, each in its own engine's form.
    if (BenchEngines::engine() == QLatin1String("postgres"))
        cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) SELECT i, 'PESSOA ' || i FROM generate_series(1, 100) AS n(i);
INSERT INTO segUsuario (idPessoa, nmLogin) SELECT i, 'u' || i FROM generate_series(1, 100) AS n(i);
INSERT INTO proProtocolo (idProtocolo, nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idStatusSolicitacao, idStatusProducao, flRejeicaoLida)
  SELECT i, i, TIMESTAMP '2024-01-01' + i * INTERVAL '1 minute', 'PROTOCOLO ' || i, (i % 100) + 1,
         CASE WHEN i % 1000 = 6 THEN 3 WHEN i % 3 = 0 THEN 4 ELSE 1 END,
         CASE WHEN i % 1000 = 106 THEN 6 WHEN i % 1000 = 206 THEN 11 WHEN i % 3 = 0 THEN 5 ELSE 1 END, 0
  FROM generate_series(1, 200000) AS n(i);
ANALYZE proProtocolo;
)"));
    else
        cat.exec(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
  INSERT INTO tbgPessoa (idPessoa, nmPessoa) SELECT i, 'PESSOA ' || i FROM n;
INSERT INTO segUsuario (idPessoa, nmLogin) SELECT idPessoa, 'u' || idPessoa FROM tbgPessoa;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)
  INSERT INTO proProtocolo (idProtocolo, nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idStatusSolicitacao, idStatusProducao, flRejeicaoLida)
  SELECT i, i, strftime('%Y-%m-%d %H:%M:%S.000', '2024-01-01', '+' || i || ' minutes'), 'PROTOCOLO ' || i, (i % 100) + 1,
         CASE WHEN i % 1000 = 6 THEN 3 WHEN i % 3 = 0 THEN 4 ELSE 1 END,
         CASE WHEN i % 1000 = 106 THEN 6 WHEN i % 1000 = 206 THEN 11 WHEN i % 3 = 0 THEN 5 ELSE 1 END, 0
  FROM n;
ANALYZE;
)"));
    int lidas = 0;
    const double consulta = mede(
        [&] {
            // SqlLista names the requester under two parameters, and both are bound to 7.
            TQuery q(TfrmProtocolosConcluidosOuRejeitados::SqlLista());
            q.bind(QStringLiteral("idSolicitante1"), 7);
            q.bind(QStringLiteral("idSolicitante2"), 7);
            lidas = 0;
            // Counting every row makes the fetch part of the time, over nine runs.
            for (q.open(); !q.eof(); q.next())
                ++lidas;
        },
        9);
    std::printf("protocol inbox query alone (%d rows read): median %.2f ms\n", lidas, consulta);
    TfrmProtocolosConcluidosOuRejeitados w;
    int linhas = 0;
    // Times the window's own load, which returns the rows it lists, for comparison with the query
    // alone.
    const double inbox = mede([&] { linhas = w.Carrega(); }, 9);
    std::printf("protocol inbox, requester with 2000 of 200000 protocols (%d rows listed): median %.2f ms\n", linhas, inbox);
    return 0;
}
