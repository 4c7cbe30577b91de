/*
 * Drives the two access windows and the item chooser against a fresh InvMundo that init builds for
 * each test and cleanup destroys. TfrmPermissaoUsuarioGrupo moves item groups between a user's
 * not-permitted and permitted lists. TfrmDefinirLimiteSolicitacaoFardamento lists the limits of a
 * job title and opens TfrmEscolherItensALiberar modally to add more. A modal chooser is driven
 * through aoAbrir, which must be armed before the click that opens it. The batch tests change one
 * row behind the window's back, between marking and confirming, so that the middle row of the
 * batch fails.
 */
#include "app/Database.h"
#include "centraldb/inventory/ComprasChaves.h"
#include "framework/NumericEdits.h"
#include "inventory/acessos/DefinirLimiteSolicitacaoFardamento.h"
#include "inventory/acessos/EscolherItensALiberar.h"
#include "inventory/acessos/PermissaoUsuarioGrupo.h"
#include "support_inventory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Collects the texts in display order, so each comparison also checks the window's sort.
QStringList textos(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// Column 1 of the limits grid holds the quantity.
QStringList textos(const QTreeWidget *l, int coluna = 0)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(coluna);
    return r;
}

// Checks only the first item whose text matches exactly. A missing text fails the test, with the
// text as the message.
void marca(QListWidget *l, const QString &texto)
{
    const auto achados = l->findItems(texto, Qt::MatchExactly);
    QVERIFY2(!achados.isEmpty(), qPrintable(texto));
    achados.first()->setCheckState(Qt::Checked);
}

}

// Item access rules: the item groups each user may see, and the uniform limits per job title.
// Each batch is written whole or not at all, and a row the database refuses is named.
class TestAcessos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m.reset(); }
    void gruposDoUsuario();
    void grupoDesativadoAindaPodeSerRetirado();
    void loteDeGruposTudoOuNada_data();
    void loteDeGruposTudoOuNada();
    void abrirSemCodigoRecusado_data();
    void abrirSemCodigoRecusado();
    void limitesDeFardamento();
    void escolhaDeItensRecusas();
    void grupoDeFardamentoDoParametro();
    void loteDeLimitesTudoOuNada_data();
    void loteDeLimitesTudoOuNada();
    void procedimentosDeLimite_data();
    void procedimentosDeLimite();

private:
    // Counts rows of estUsuarioGrupo, the table the permission window writes.
    int concedidos(int usuario) { return m->valor(QStringLiteral("SELECT COUNT(*) FROM estUsuarioGrupo WHERE idUsuario = %1").arg(usuario)).toInt(); }
    int limites() { return m->valor(QStringLiteral("SELECT COUNT(*) FROM dbFolha.folFardamentoLimiteCargo")).toInt(); }
    // Selects by item data 2 (maria's person key) rather than by position.
    void escolheMaria(TfrmPermissaoUsuarioGrupo &w) { w.cbbUsuario->setCurrentIndex(w.cbbUsuario->findData(2)); }
    void escolheCargo(TfrmDefinirLimiteSolicitacaoFardamento &w, int cargo) { w.cbbCargo->setCurrentIndex(w.cbbCargo->findData(cargo)); }

    std::unique_ptr<InvMundo> m;
    // Keys of the four uniform items created in init.
    qint64 camisa = 0, calca = 0, bota = 0, bone = 0;
};

void TestAcessos::init()
{
    m = std::make_unique<InvMundo>();
    // Both windows refuse to open without these codes, as abrirSemCodigoRecusado shows after
    // clearing them.
    m->concede(TfrmPermissaoUsuarioGrupo::CodigoJanela);
    m->concede(TfrmDefinirLimiteSolicitacaoFardamento::CodigoJanela);
    // Adds person 3 as a user with an inactive date, group 4 as deactivated, group 17 as the
    // uniform group, and two job titles in dbFolha.
    m->exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (3, 'ANTIGO');
INSERT INTO segUsuario (idPessoa, nmLogin, dtInativo) VALUES (3, 'antigo', '2025-01-01 00:00:00.000');
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo, flDesativado) VALUES (3, '003', 'LIMPEZA', 0), (4, '004', 'DESCONTINUADO', 1), (17, '017', 'FARDAMENTO', 0);
INSERT INTO dbFolha.folCargo (idCargo, nmCargo, nmUsual) VALUES (1, 'AUXILIAR DE ALMOXARIFADO', 'ALMOXARIFE'), (2, 'MOTORISTA DE VEÍCULOS LEVES', 'MOTORISTA');
)"));
    // All four uniforms go into group 17. BONÉ is then deactivated, so no chooser in these tests
    // offers it.
    camisa = m->item(QStringLiteral("CAMISA"), 1, 17);
    calca = m->item(QStringLiteral("CALÇA"), 1, 17);
    bota = m->item(QStringLiteral("BOTINA"), 1, 17);
    bone = m->item(QStringLiteral("BONÉ"), 1, 17);
    m->exec(QStringLiteral("UPDATE estItem SET flDesativado = 1 WHERE idItem = %1").arg(bone));
    // CANETA goes into the default group 1, outside the uniform group.
    m->item(QStringLiteral("CANETA"));   // not a uniform
}

void TestAcessos::gruposDoUsuario()
{
    TfrmPermissaoUsuarioGrupo w;
    w.show();
    QCOMPARE(w.cbbUsuario->itemText(0), QStringLiteral("--SELECIONE UM USUÁRIO"));
    // The three entries are the placeholder, admin and maria. ANTIGO has a dtInativo and is left
    // out.
    QCOMPARE(w.cbbUsuario->count(), 3);   // the inactive user is not offered
    QCOMPARE(w.cbbUsuario->itemText(2), QStringLiteral("maria - MARIA"));
    // no user: every active group on the left, none on the right
    const QStringList ativos{QStringLiteral("ESCRITÓRIO"), QStringLiteral("FARDAMENTO"), QStringLiteral("LIMPEZA"), QStringLiteral("OCULTO")};
    // These are the four groups with flDesativado 0, in alphabetical order, so DESCONTINUADO is
    // absent.
    QCOMPARE(textos(w.clbNaoPermitidos), ativos);
    QCOMPARE(w.clbPermitidos->count(), 0);
    w.btnLiberar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Selecione o Usuário!"));
    QCOMPARE(concedidos(2), 0);

    // maria has none yet; "Marcar / Desmarcar Todos" checks every group and both are granted
    escolheMaria(w);
    QCOMPARE(textos(w.clbNaoPermitidos), ativos);
    // The check box marks all four. Unchecking row 1 (FARDAMENTO) leaves three, which is why the
    // grant count becomes 3.
    w.chkNaoPermitidos->click();
    for (int i = 0; i < w.clbNaoPermitidos->count(); ++i)
        QCOMPARE(w.clbNaoPermitidos->item(i)->checkState(), Qt::Checked);
    w.clbNaoPermitidos->item(1)->setCheckState(Qt::Unchecked);
    // The dialogs are cleared so that an empty message list proves the grant raised no message.
    m->dialogs().clear();
    w.btnLiberar->click();
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    QCOMPARE(concedidos(2), 3);
    QCOMPARE(textos(w.clbPermitidos), (QStringList{QStringLiteral("ESCRITÓRIO"), QStringLiteral("LIMPEZA"), QStringLiteral("OCULTO")}));
    QCOMPARE(textos(w.clbNaoPermitidos), QStringList{QStringLiteral("FARDAMENTO")});
    QVERIFY(!w.chkNaoPermitidos->isChecked());

    // Withdrawing OCULTO takes maria from 3 grants to 2.
    marca(w.clbPermitidos, QStringLiteral("OCULTO"));
    w.btnBloquear->click();
    QCOMPARE(concedidos(2), 2);
    QCOMPARE(textos(w.clbNaoPermitidos), (QStringList{QStringLiteral("FARDAMENTO"), QStringLiteral("OCULTO")}));
    // The seed gives the administrator grant (1, 1).
    QCOMPARE(concedidos(1), 1);   // the administrator's own grant untouched
}

void TestAcessos::grupoDesativadoAindaPodeSerRetirado()
{
    // Maria holds groups 3 and 4, and group 4 is deactivated. It appears only among the permitted
    // groups, so once withdrawn it vanishes from both lists.
    m->exec(QStringLiteral("INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (2, 3), (2, 4)"));
    TfrmPermissaoUsuarioGrupo w;
    w.show();
    escolheMaria(w);
    QCOMPARE(textos(w.clbPermitidos), (QStringList{QStringLiteral("DESCONTINUADO"), QStringLiteral("LIMPEZA")}));
    QVERIFY(!textos(w.clbNaoPermitidos).contains(QStringLiteral("DESCONTINUADO")));
    marca(w.clbPermitidos, QStringLiteral("DESCONTINUADO"));
    w.btnBloquear->click();
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estUsuarioGrupo WHERE idUsuario = 2 AND idGrupo = 4")).toInt(), 0);
    QCOMPARE(textos(w.clbPermitidos), QStringList{QStringLiteral("LIMPEZA")});
    QVERIFY(!textos(w.clbNaoPermitidos).contains(QStringLiteral("DESCONTINUADO")));
}

void TestAcessos::loteDeGruposTudoOuNada_data()
{
    QTest::addColumn<bool>("liberando");
    QTest::newRow("grant") << true;
    QTest::newRow("withdraw") << false;
}

// Another workstation changed the middle group meanwhile: its procedure answers -1, the batch is
// undone and the user reads which group was not written.
void TestAcessos::loteDeGruposTudoOuNada()
{
    QFETCH(bool, liberando);
    // For the withdraw case, maria starts with groups 1, 3 and 2, so the three groups to mark sit
    // in the permitted list.
    if (!liberando)
        m->exec(QStringLiteral("INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (2, 1), (2, 3), (2, 2)"));
    TfrmPermissaoUsuarioGrupo w;
    w.show();
    escolheMaria(w);
    QListWidget *lista = liberando ? w.clbNaoPermitidos : w.clbPermitidos;
    for (const QString &g : {QStringLiteral("ESCRITÓRIO"), QStringLiteral("LIMPEZA"), QStringLiteral("OCULTO")})
        marca(lista, g);
    // After the marking, LIMPEZA (group 3) is granted or withdrawn under the window, so the
    // procedure answers -1 for that middle row of the batch.
    m->exec(liberando ? QStringLiteral("INSERT INTO estUsuarioGrupo (idUsuario, idGrupo) VALUES (2, 3)")
                      : QStringLiteral("DELETE FROM estUsuarioGrupo WHERE idUsuario = 2 AND idGrupo = 3"));
    // antes is read after the change, so equality shows the whole batch was undone, including
    // ESCRITÓRIO written before LIMPEZA.
    const int antes = concedidos(2);
    (liberando ? w.btnLiberar : w.btnBloquear)->click();
    QCOMPARE(m->dialogs().last().text, liberando ? QStringLiteral("Nenhum grupo foi liberado.\rNão foi possível liberar: LIMPEZA.")
                                                 : QStringLiteral("Nenhum grupo foi bloqueado.\rNão foi possível bloquear: LIMPEZA."));
    QCOMPARE(concedidos(2), antes);
    // Group 1 comes before LIMPEZA in the batch. Here 0 for grant and 1 for withdraw both mean its
    // change was rolled back.
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estUsuarioGrupo WHERE idUsuario = 2 AND idGrupo = 1")).toInt(), liberando ? 0 : 1);
}

void TestAcessos::abrirSemCodigoRecusado_data()
{
    QTest::addColumn<int>("janela");
    QTest::newRow("item groups per user") << 0;
    QTest::newRow("uniform limits") << 1;
}

void TestAcessos::abrirSemCodigoRecusado()
{
    QFETCH(int, janela);
    // This drops the codes granted in init.
    m->svc->local().Permissoes.clear();
    std::unique_ptr<TfrmSimples> w;
    if (janela == 0)
        w = std::make_unique<TfrmPermissaoUsuarioGrupo>();
    else
        w = std::make_unique<TfrmDefinirLimiteSolicitacaoFardamento>();
    w->show();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Sem permissão para abrir esta janela!"));
    // QTRY_VERIFY polls, so a window that closes after show returns still passes.
    QTRY_VERIFY(!w->isVisible());
    // Only the permission window has a user list to check.
    if (auto *p = qobject_cast<TfrmPermissaoUsuarioGrupo *>(w.get()))
        QCOMPARE(p->cbbUsuario->count(), 0);   // nothing was read
}

void TestAcessos::limitesDeFardamento()
{
    // Job title 2 already limits CAMISA to 5.
    m->exec(QStringLiteral("INSERT INTO dbFolha.folFardamentoLimiteCargo (idCargo, idItem, qtLimite) VALUES (2, %1, 5)").arg(camisa));
    TfrmDefinirLimiteSolicitacaoFardamento w;
    w.show();
    QCOMPARE(w.cbbCargo->itemText(0), QStringLiteral("-- ESCOLHA UM CARGO --"));
    QCOMPARE(w.cbbCargo->itemText(1), QStringLiteral("ALMOXARIFE"));
    // the placeholder job title is refused before the chooser opens
    w.btnAdicionar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Escolha um cargo."));

    // no limits yet: every active uniform item is offered; three of them with quantity 2
    escolheCargo(w, 1);
    QCOMPARE(w.lsvLimites->topLevelItemCount(), 0);
    QStringList oferecidos;
    // The single-shot timer acts once the modal loop has started. It records the offer, checks
    // everything, sets quantity 2 and confirms.
    aoAbrir<TfrmEscolherItensALiberar>([&](TfrmEscolherItensALiberar *e) {
        oferecidos = textos(e->lsvItens);
        e->chkMarcarTodos->click();
        e->edtQuantidade->SetValor(2);
        e->btnOKClick();
    });
    w.btnAdicionar->click();
    // BONÉ is deactivated and CANETA is not in group 17, so three items remain.
    QCOMPARE(oferecidos, (QStringList{QStringLiteral("BOTINA"), QStringLiteral("CALÇA"), QStringLiteral("CAMISA")}));
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM dbFolha.folFardamentoLimiteCargo WHERE idCargo = 1 AND qtLimite = 2")).toInt(), 3);
    QCOMPARE(textos(w.lsvLimites), oferecidos);
    QCOMPARE(textos(w.lsvLimites, 1), (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}));
    // Row 0 is BOTINA, and its item key is stored under Qt::UserRole in column 1.
    QCOMPARE(w.lsvLimites->topLevelItem(0)->data(1, Qt::UserRole).toLongLong(), bota);

    // the items already limited for the title are not offered again
    escolheCargo(w, 2);
    QCOMPARE(textos(w.lsvLimites), QStringList{QStringLiteral("CAMISA")});
    aoAbrir<TfrmEscolherItensALiberar>([&](TfrmEscolherItensALiberar *e) {
        oferecidos = textos(e->lsvItens);
        e->done(ModalResult::Cancel);
    });
    w.btnAdicionar->click();
    QCOMPARE(oferecidos, (QStringList{QStringLiteral("BOTINA"), QStringLiteral("CALÇA")}));

    // removing: nothing checked is refused; "Selecionar Todos" and a Yes remove every row of the title
    w.btnRemover->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Marque na lista os itens a serem removidos."));
    // On title 1, checking all and then unchecking row 0 (BOTINA) removes CALÇA and CAMISA after
    // the Yes. That leaves 3 + 1 - 2 = 2 rows: BOTINA on title 1 and CAMISA on title 2.
    escolheCargo(w, 1);
    w.chkSelecionarTodos->click();
    w.lsvLimites->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    m->dialogs().answer(MsgResult::Yes);
    w.btnRemover->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Deseja realmente remover os itens marcados?"));
    QCOMPARE(textos(w.lsvLimites), QStringList{QStringLiteral("BOTINA")});
    QCOMPARE(limites(), 2);
}

void TestAcessos::escolhaDeItensRecusas()
{
    // The constructor gets the keys of CALÇA and CAMISA, and only BOTINA is listed.
    TfrmEscolherItensALiberar e(QStringLiteral("%1, %2").arg(calca).arg(camisa));
    e.show();
    QCOMPARE(textos(e.lsvItens), QStringList{QStringLiteral("BOTINA")});
    e.btnOKClick();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Marque na lista os itens a serem adicionados."));
    e.chkMarcarTodos->click();
    QCOMPARE(e.lsvItens->topLevelItem(0)->checkState(0), Qt::Checked);
    // The quantity is left unset, so it is refused and the chooser stays open with no result.
    e.btnOKClick();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Digite a quantidade limnite dos itens."));
    QVERIFY(e.isVisible());
    QCOMPARE(e.result(), ModalResult::None);
}

// The chooser's group is the one settings place's, not a key of its own.
void TestAcessos::grupoDeFardamentoDoParametro()
{
    // LUVA goes into group 3. With the parameter naming group 3, LUVA alone is listed and none of
    // the group 17 items are.
    m->item(QStringLiteral("LUVA"), 1, 3);
    m->exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlInteger) VALUES ('%1', 3)").arg(ComprasChaves::ParamGrupoFardamento));
    TfrmEscolherItensALiberar e(QString{});
    e.show();
    QCOMPARE(textos(e.lsvItens), QStringList{QStringLiteral("LUVA")});
}

void TestAcessos::loteDeLimitesTudoOuNada_data()
{
    QTest::addColumn<bool>("adicionando");
    QTest::newRow("add") << true;
    QTest::newRow("remove") << false;
}

void TestAcessos::loteDeLimitesTudoOuNada()
{
    QFETCH(bool, adicionando);
    // For the remove case, title 1 starts by limiting all three items to 1.
    if (!adicionando)
        m->exec(QStringLiteral("INSERT INTO dbFolha.folFardamentoLimiteCargo (idCargo, idItem, qtLimite) VALUES (1, %1, 1), (1, %2, 1), (1, %3, 1)")
                    .arg(bota)
                    .arg(calca)
                    .arg(camisa));
    TfrmDefinirLimiteSolicitacaoFardamento w;
    w.show();
    escolheCargo(w, 1);
    if (adicionando) {
        aoAbrir<TfrmEscolherItensALiberar>([&](TfrmEscolherItensALiberar *e) {
            e->chkMarcarTodos->click();
            e->edtQuantidade->SetValor(3);
            // meanwhile another workstation limits the trousers for the same title
            m->exec(QStringLiteral("INSERT INTO dbFolha.folFardamentoLimiteCargo (idCargo, idItem, qtLimite) VALUES (1, %1, 9)").arg(calca));
            e->btnOKClick();
        });
        w.btnAdicionar->click();
    } else {
        w.chkSelecionarTodos->click();
        // Deleting the CALÇA row under the window makes the removal of that row fail.
        m->exec(QStringLiteral("DELETE FROM dbFolha.folFardamentoLimiteCargo WHERE idItem = %1").arg(calca));
        m->dialogs().answer(MsgResult::Yes);
        w.btnRemover->click();
    }
    QCOMPARE(m->dialogs().last().text, adicionando ? QStringLiteral("Nenhum limite foi gravado.\rNão foi possível adicionar: CALÇA.")
                                                   : QStringLiteral("Nenhum limite foi removido.\rNão foi possível remover: CALÇA."));
    // Adding leaves only the row inserted meanwhile, so 1. Removing leaves 3 - 1 = 2, with none
    // removed by the window, and the grid reloads to match.
    QCOMPARE(limites(), adicionando ? 1 : 2);
    QCOMPARE(w.lsvLimites->topLevelItemCount(), adicionando ? 1 : 2);
}

void TestAcessos::procedimentosDeLimite_data()
{
    QTest::addColumn<int>("cargo");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QString>("recusa");
    // Keys 0 and 99 are not rows of folCargo.
    QTest::newRow("placeholder job title") << 0 << 2 << QStringLiteral("Escolha um cargo.");
    QTest::newRow("unknown job title") << 99 << 2 << QStringLiteral("Escolha um cargo.");
    QTest::newRow("quantity 0") << 1 << 0 << QStringLiteral("Digite a quantidade limnite dos itens.");
    QTest::newRow("negative quantity") << 1 << -3 << QStringLiteral("Digite a quantidade limnite dos itens.");
    QTest::newRow("written") << 1 << 4 << QString();
}

void TestAcessos::procedimentosDeLimite()
{
    QFETCH(int, cargo);
    QFETCH(int, quantidade);
    QFETCH(QString, recusa);
    // Calls the stored procedure directly, without the window's checks.
    TStoredProc sp(nullptr, QStringLiteral("SPIfolFardamentoLimiteCargo2"));
    sp.setParam(QStringLiteral("@idCargo"), cargo);
    sp.setParam(QStringLiteral("@idItem"), camisa);
    sp.setParam(QStringLiteral("@qtLimite"), quantidade);
    try {
        sp.execProc();
        QVERIFY2(recusa.isEmpty(), "accepted");
        // The procedure returns 1 on a write and hands the new key back through the output
        // parameter @idLimite.
        QCOMPARE(sp.retorno(), 1);
        const qint64 id = sp.param(QStringLiteral("@idLimite")).toLongLong();
        QCOMPARE(m->valor(QStringLiteral("SELECT qtLimite FROM dbFolha.folFardamentoLimiteCargo WHERE idLimite = %1").arg(id)).toInt(), quantidade);
        sp.execProc();   // the same title and item again: nothing written, -1
        QCOMPARE(sp.retorno(), -1);
    } catch (const DbError &e) {
        QCOMPARE(e.message(), recusa);
    }
    // One row remains after the write, since the second call adds none, and no row remains after a
    // refusal.
    QCOMPARE(limites(), recusa.isEmpty() ? 1 : 0);
}

VARNELO_TEST_MAIN(TestAcessos)
#include "tst_acessos.moc"
