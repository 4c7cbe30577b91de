#pragma once
#include "app/Geral.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// A small fixed-asset world for the transfer and report tests.
//  Branches CENTRO (1) and NORTE (2) of administrative branch ADM NORTE, SUL (3) of ADM SUL.
//  Tagged locations with a tagging record: 1 PATRIMÔNIO CENTRO (record 1: items A1 MESA, A2 CADEIRA,
//  A3 ARMÁRIO, with a full address), 2 PATRIMÔNIO NORTE (record 2: B1 COMPUTADOR, no address, saved by
//  joao who has no natural-person row), 3 PATRIMÔNIO SUL (record 3: C1 IMPRESSORA), 4 SALA VAZIA
//  (record 4, no items); 5 SEM REGISTRO is flagged but has no tagging record.
//  admin (1) works in 1, 3 and 4 and sees every branch; maria (2) works in 2 and sees CENTRO and NORTE;
//  joao (3) works in 3.
struct PatMundo {
    PatMundo()
    {
        cat = std::make_unique<TestCatalogue>();
        svc = std::make_unique<TestServices>();
        entra(1);
        cat->exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR'), (2, 'MARIA'), (3, 'JOAO');
INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (1, '52998224725'), (2, '12345678909');
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin'), (2, 'maria'), (3, 'joao');
INSERT INTO tbgEmpresa (idEmpresa, nmFantasia) VALUES (1, 'EMPRESA');
INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa) VALUES (1, 'ADM NORTE'), (2, 'ADM SUL');
INSERT INTO tbgFilial (idFilial, nmFilial, idEmpresa, idFilialAdministrativa, flDesativada) VALUES
  (1, 'CENTRO', 1, 1, 0), (2, 'NORTE', 1, 1, 0), (3, 'SUL', 1, 2, 0);
INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (1, 1), (1, 2), (1, 3), (2, 1), (2, 2);
INSERT INTO estTipoLocal (idTipoLocal, nmTipoLocal) VALUES (1, 'PATRIMÔNIO');
INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal, flTombamento) VALUES
  (1, 'PATRIMÔNIO CENTRO', 1, 1, 1), (2, 'PATRIMÔNIO NORTE', 2, 1, 1), (3, 'PATRIMÔNIO SUL', 3, 1, 1),
  (4, 'SALA VAZIA', 1, 1, 1), (5, 'SEM REGISTRO', 2, 1, 1);
INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (1, 1), (1, 3), (1, 4), (2, 2), (3, 3);
INSERT INTO tbgEstado (idEstado, sgEstado, nmEstado) VALUES (1, 'RN', 'RIO GRANDE DO NORTE');
INSERT INTO tbgCidade (idCidade, nmCidade, idEstado) VALUES (1, 'NATAL', 1);
INSERT INTO tbgBairro (idBairro, nmBairro, idCidade) VALUES (1, 'RIBEIRA', 1);
INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, idBairro) VALUES (1, 'RUA CHILE', 1);
INSERT INTO estTombamento (idTombamento, idFilial, idLocal, idPessoa, idLogradouro, idUsuarioCadastro, dtCadastro) VALUES
  (1, 1, 1, 1, 1, 1, '2026-03-01 09:00:00.000'), (2, 2, 2, 2, NULL, 3, '2026-03-01 09:00:00.000'),
  (3, 3, 3, 1, 1, 1, '2026-03-01 09:00:00.000'), (4, 1, 4, 1, 1, 1, '2026-03-01 09:00:00.000');
INSERT INTO estAmbiente (idAmbiente, nmAmbiente, flInativo) VALUES (1, 'SALA', 0), (2, 'DEPÓSITO', 0), (3, 'ANTIGO', 1);
INSERT INTO estGrupoConta (idConta, cdConta, nmGrupoConta, dsAbreviacao, flDesativado) VALUES (1, 100, 'MÓVEIS', 'MOV', 0), (2, 200, 'INFORMÁTICA', 'INF', 0);
INSERT INTO estStatus (idStatus, nmStatus, flDesativado) VALUES (1, 'EM USO', 0), (2, 'GUARDADO', 0), (3, 'BAIXADO', 1);
INSERT INTO estPatrimonio (idPatrimonio, idTombamento, cdEtiqueta, dsDescricao, dsMarca, vlValor, cdEstado, idAmbiente, idGrupoConta, idStatus, dtCadastro) VALUES
  (1, 1, 'A1', 'MESA', 'TOK', 500, 0, 1, 1, 1, '2026-03-01 10:00:00.000'),
  (2, 1, 'A2', 'CADEIRA', 'TOK', 200, 1, 1, 1, 2, '2026-03-01 10:00:00.000'),
  (3, 1, 'A3', 'ARMÁRIO', 'AÇOX', 900, 2, 2, 1, 1, '2026-03-01 10:00:00.000'),
  (4, 2, 'B1', 'COMPUTADOR', 'TECNO', 3000, 0, 1, 2, 1, '2026-03-01 10:00:00.000'),
  (5, 3, 'C1', 'IMPRESSORA', 'TECNO', 1500, 0, 1, 2, 1, '2026-03-01 10:00:00.000');
)"));
    }
    ~PatMundo()
    {
        svc.reset();
        cat.reset();
    }

    // The session's user from now on.
    void entra(int usuario)
    {
        static const char *logins[] = {"", "admin", "maria", "joao"};
        svc->local().idUsuario = usuario;
        svc->local().nmLogin = QLatin1String(logins[usuario]);
        svc->local().Nome = QString::fromLatin1(logins[usuario]).toUpper();
    }

    ScriptedDialogs &dialogs() { return svc->dialogs; }
    QString ultima() { return dialogs().last().text; }
    QVariant valor(const QString &sql) { return cat->scalar(sql); }
    void exec(const QString &sql) { cat->exec(sql); }

    std::unique_ptr<TestCatalogue> cat;
    std::unique_ptr<TestServices> svc;
};

// Acts on the next window of type T that opens modally (once its modal loop has started).
template <class T>
void aoAbrir(std::function<void(T *)> acao)
{
    QTimer::singleShot(0, [acao] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                acao(t);
                return;
            }
        QFAIL("the expected window did not open");
    });
}
