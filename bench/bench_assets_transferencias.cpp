// Asset transfers and the tag search, on the embedded engine and on PostgreSQL side by side
// (BenchEngines.h): 200,000 tagged items in 200 tagging records of 20 branches, 100,000 past
// transfer requests (1,000 still waiting). The user works in 50 tagged locations. Prints medians of
// the tag search's first screen (opening and a search by part of the tag), the confirmation
// window's two pending lists and the request window's tag list of one record.
#include "BenchEngines.h"
#include "app/Application.h"
#include "app/DbGrid.h"
#include "app/Geral.h"
#include "assets/relatorios/PesquisaEtiqueta.h"
#include "assets/transferencias/ConfirmacaoTransferenciaPatrimonio.h"
#include "assets/transferencias/TransferenciaPatrimonio.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char **argv)
{
    if (const int status = BenchEngines::runBoth(argc, argv); status >= 0)
        return status;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    TApplication app(argc, argv);
    TestCatalogue cat;
    TestServices svc;

    QElapsedTimer carga;
    carga.start();
    cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR'), (2, 'MARIA');
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin'), (2, 'maria');
INSERT INTO tbgEstado (idEstado, sgEstado, nmEstado) VALUES (1, 'RN', 'RIO GRANDE DO NORTE');
INSERT INTO tbgCidade (idCidade, nmCidade, idEstado) VALUES (1, 'NATAL', 1);
INSERT INTO tbgBairro (idBairro, nmBairro, idCidade) VALUES (1, 'RIBEIRA', 1);
INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, idBairro) VALUES (1, 'RUA CHILE', 1);
INSERT INTO estAmbiente (idAmbiente, nmAmbiente, flInativo) VALUES (1, 'SALA', 0), (2, 'DEPÓSITO', 0), (3, 'RECEPÇÃO', 0);
INSERT INTO estGrupoConta (idConta, cdConta, nmGrupoConta, dsAbreviacao, flDesativado) VALUES (1, 100, 'MÓVEIS', 'MOV', 0);
INSERT INTO estStatus (idStatus, nmStatus, flDesativado) VALUES (1, 'EM USO', 0), (2, 'GUARDADO', 0);
)"));
    QString sql;
    sql += serie(20, QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial, flDesativada)"), QStringLiteral("i, 'FILIAL ' || i, 0"));
    sql += serie(200, QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial, flTombamento)"), QStringLiteral("i, 'PATRIMÔNIO ' || i, (i % 20) + 1, 1"));
    sql += serie(200, QStringLiteral("INSERT INTO estTombamento (idTombamento, idFilial, idLocal, idLogradouro, idUsuarioCadastro, dtCadastro)"),
                 QStringLiteral("i, (i % 20) + 1, i, CASE WHEN i % 3 = 0 THEN NULL ELSE 1 END, 1, '2026-01-01 10:00:00.000'"));
    // 1,000 items in each record; tags PT000001 ...
    sql += serie(200000,
                 QStringLiteral("INSERT INTO estPatrimonio (idPatrimonio, idTombamento, cdEtiqueta, dsDescricao, dsMarca, vlValor, cdEstado, idAmbiente, idGrupoConta,"
                                " idStatus, dtCadastro)"),
                 QStringLiteral("i, ((i - 1) / 1000) + 1, 'PT' || substr('000000' || i, -6, 6), 'BEM ' || i, 'MARCA', 100, i % 3, (i % 3) + 1, 1, (i % 2) + 1,"
                                " '2026-01-01 10:00:00.000'"));
    // past requests between the records, one in a hundred still waiting
    sql += serie(100000,
                 QStringLiteral("INSERT INTO estTransferencia (idPatrimonio, idLocalSaida, idLocalEntrada, idUsuarioCadastro, dtCadastro, idUsuarioTransferencia,"
                                " dtTransferencia, cdStatus)"),
                 QStringLiteral("((i * 7) % 200000) + 1, (((i * 7) % 200000) / 1000) + 1, ((((i * 7) % 200000) / 1000 + 5) % 200) + 1, (i % 2) + 1,"
                                " '2026-01-01 10:00:00.000', 2, '2026-01-02 10:00:00.000', CASE WHEN i % 100 = 0 THEN 0 ELSE 1 END"));
    if (TestEngine::postgres())
        sql = sql.replace(QStringLiteral("substr('000000' || i, -6, 6)"), QStringLiteral("lpad(i::text, 6, '0')"));
    cat.exec(sql);
    QString locais;
    for (int l = 1; l <= 200; l += 4)
        locais += QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (1, %1);\n").arg(l);
    cat.exec(locais);
    cat.exec(QStringLiteral("ANALYZE"));
    std::printf("carga: %lld itens, %lld solicitações em %.0f ms\n", cat.scalar(QStringLiteral("select count(*) from estPatrimonio")).toLongLong(),
                cat.scalar(QStringLiteral("select count(*) from estTransferencia")).toLongLong(), carga.nsecsElapsed() / 1e6);

    svc.local().idUsuario = 1;

    // the tag search: opening with its first screen, then a search by part of a tag
    int linhas = 0;
    const double abre = mede([&] {
        TfrmPesquisaEtiqueta w;
        w.show();
        QCoreApplication::processEvents();
        linhas = w.QRY->fetchedRows();
    });
    std::printf("tag search, opening to the first screen: median %.1f ms (%d rows read, 9 runs)\n", abre, linhas);
    TfrmPesquisaEtiqueta busca;
    busca.show();
    busca.cmbLocalizaPor->setCurrentText(QStringLiteral("Etiqueta"));
    const double procura = mede([&] {
        busca.EdtTextoLocaliza->setText(QStringLiteral("9999"));
        busca.btnLocaliza->click();
        linhas = busca.QRY->fetchedRows();
    });
    std::printf("tag search by part of the tag, first screen: median %.1f ms (%d rows, 9 runs)\n", procura, linhas);

    // the confirmation window's two lists of pending requests
    int confirmar = 0, feitas = 0;
    const double listas = mede([&] {
        TfrmConfirmacaoTransferenciaPatrimonio w;
        confirmar = w.qryConfirmar->fetchedRows();
        feitas = w.qrySolicitadas->fetchedRows();
    });
    std::printf("pending-transfer lists (to confirm and filed): median %.1f ms (%d and %d rows, 9 runs)\n", listas, confirmar, feitas);

    // the request window's tags of one record (items without a pending request)
    TfrmTransferenciaPatrimonio pedido;
    int etiquetas = 0;
    const double tags = mede([&] {
        pedido.cbbLocalSaida->setCurrentIndex(0);
        pedido.cbbLocalSaida->setCurrentIndex(1);
        etiquetas = pedido.cbbEtiqueta->count();
    });
    std::printf("request window, exit location chosen (entry and tag lists): median %.1f ms (%d tags, 9 runs)\n", tags, etiquetas);
    return 0;
}
