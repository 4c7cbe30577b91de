/*
 * Checks one notice type's pending items for the logged-in user and decides whether the session
 * may go on. consulta holds each type's SQL and column titles, prepara binds the user and the time
 * limits, and linha turns a row into cells in title order. contaPendencias runs the same path
 * without a window. VerificaPendencias reads the user's registration and the allowance parameter,
 * fills the list, stores the updated counters and shows the window modally. FormCloseQuery ends
 * the program when the warnings seen exceed the allowance outside the resolving system.
 */
#include "app/pendencias/Pendencia.h"
#include "app/Application.h"
#include "app/Geral.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Parameters of the blocking.
constexpr int ParamAvisosAntesDoBloqueio = 9044;

// One entry per notice type. classe gives the window's object name, titulo its caption and
// heading, and sistema the name compared with the running system.
struct Tipo {
    int id;
    const char *classe;
    const char *titulo;
    const char *sistema;
    const char *fechamento;   // closing message past the allowance (types resolved elsewhere)
};

// Only ids 1 to 6 and 8 have entries; any other id makes tipo throw and tipoConhecido return
// false.
const Tipo kTipos[] = {
    {1, "TfrmPendenciaTransferenciaEstoque", "TRANSFERÊNCIAS DE ESTOQUE", "VARNELO", ""},
    {2, "TfrmPendenciaTransferenciaVeiculo", "TRANSFERÊNCIAS DE VEÍCULO", "VARNELO", ""},
    {3, "TfrmPendenciaTransferenciaPatrimonio", "TRANSFERÊNCIAS DE PATRIMÔNIO", "VARNELO", ""},
    {4, "TfrmPendenciaTransferenciaFardamento", "TRANSFERÊNCIAS DE FARDAMENTO", "NORVAS",
     "O Sistema será fechado!\rVá ao sistema NORVAS e faça o aceite das transferências pendentes.\rCaso seja urgente, entre em contato com o Varnelo e peça a liberação de acesso."},
    {5, "TfrmPendenciaBaixaItensOS", "BAIXA DE ITENS DE OS PENDENTES", "VARNELO", ""},
    {6, "TfrmPendenciaOSAbertas", "OS ABERTAS PENDENTES", "CALDEMIR",
     "O Sistema será fechado!\rVá ao sistema CALDEMIR e faça as alterações pendentes.\rCaso seja urgente, entre em contato com o Varnelo e peça a liberação de acesso."},
    {8, "TfrmPendenciapedidoFloricultura", "ITENS PENDENTES DE CONFIRMAÇÃO DE RECEBIMENTO", "BROMELTA",
     "O Sistema será fechado!\rVá ao sistema BROMELTA e faça o aceite dos Pedidos pendentes de aceite de recebimento.\rCaso seja urgente, entre em contato com o Varnelo e peça a liberação de acesso."},
};

// Throws std::invalid_argument for an id not in kTipos, such as 7. The constructor calls it first,
// so an unknown type fails before any widget is built.
const Tipo &tipo(int id)
{
    for (const Tipo &t : kTipos)
        if (t.id == id)
            return t;
    throw std::invalid_argument("tipo de aviso desconhecido");
}

// The orders of types 5 and 6 as one list: the order and the branch that makes it visible.
const char *kColunasOS = "OS|Dt. da OS|Solicitante|Falecido|Filial";

// A null value becomes an empty string; any other value is trimmed of leading and trailing spaces.
QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// Date only, used by type 4 and the order lists; dataHora also keeps hours and minutes.
QString data(const TField &f) { return f.isNull() ? QString() : f.asDateTime().toString(QStringLiteral("dd/MM/yyyy")); }
QString dataHora(const TField &f) { return f.isNull() ? QString() : f.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")); }

// The row of one query as the list shows it.
QStringList linha(int idTipo, const TQuery &q)
{
    // Shorthand for a trimmed text cell read by column name.
    auto s = [&q](const char *c) { return texto(q.field(QLatin1String(c)).value()); };
    // Each case must give as many cells, in the same order, as the titles that consulta returns
    // for that type, because the list takes its headers from those titles.
    switch (idTipo) {
    case 1:
        return {dataHora(q.field(QStringLiteral("Dia"))), s("Local"), s("Item"), s("Tipo")};
    case 2:
        return {s("nnVeiculo") + QStringLiteral(" - ") + s("dsPlaca"), s("FilialSaida"), s("FilialEntrada"),
                q.field(QStringLiteral("dsTransferencia")).isNull() ? QStringLiteral(" ") : s("dsTransferencia"), dataHora(q.field(QStringLiteral("dtTransferencia")))};
    case 3:
        // Brazilian formatting with two decimals: 1234.5 shows as "1.234,50".
        return {s("dsDescricao"), s("cdEtiqueta"), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q.field(QStringLiteral("vlValor")).asFloat(), 'f', 2),
                s("LocalSaida"), s("LocalEntrada"), dataHora(q.field(QStringLiteral("dtCadastro"))), s("nmLogin")};
    case 4:
        return {s("nmFuncionario"), s("nmItem"), s("qtSolicitada"), s("qtEnviada"), s("dsMedida"), data(q.field(QStringLiteral("dtSolicitacao"))),
                data(q.field(QStringLiteral("dtEnviada"))), s("UsuarioEnvia"), s("UsuarioRecebe"), data(q.field(QStringLiteral("dtRecebida")))};
    case 5:
    case 6:
        // Types 5 and 6 read the same columns and share the titles in kColunasOS.
        return {s("cdOS"), data(q.field(QStringLiteral("dtOS"))), s("Solicitante"), s("Falecido"), s("nmFilial")};
    case 8:
        return {s("idPedido"), s("nmFilial"), s("nmComponente"), s("qtdItem"), s("qtdEnviado"), s("Solicitante")};
    }
    // Unknown types yield no cells.
    return {};
}

// Binds what a query of that type reads: the user, and the limits of time measured from `agora`.
void prepara(TQuery &q, int idTipo, int idUsuario, int nnQtdDias, const QDateTime &agora)
{
    // Every type's SQL uses :idUsuario; only types 5, 6 and 8 also have :limite.
    q.bind(QStringLiteral("idUsuario"), idUsuario);
    // Keeps the time of day: at 10:30 on the 20th, the limit is 10:30 on the 15th.
    if (idTipo == 5)   // executed more than 5 days ago
        q.bind(QStringLiteral("limite"), agora.addDays(-5));
    else if (idTipo == 6)   // order date + 5 days before today, dates without time
        q.bind(QStringLiteral("limite"), agora.date().addDays(-5).startOfDay());
    else if (idTipo == 8)   // driver's confirmation + the registration's days before today
        q.bind(QStringLiteral("limite"), agora.date().addDays(-nnQtdDias).startOfDay());
}

}

TfrmPendencia::Consulta TfrmPendencia::consulta(int idTipoAviso)
{
    switch (idTipoAviso) {
    // Two parts joined by UNION ALL. The first takes unconfirmed transfers into the user's
    // locations that have no open exclusion request. The second takes open exclusion requests on
    // items held at the user's locations. The second part names its user parameter :idUsuario2,
    // which callers bind separately.
    case 1:
        return {QStringLiteral(
                    "SELECT M.dtMovimento AS Dia, CONCAT(LD.nmLocal, ' - ', FD.nmFilial) AS Local, I.nmItem AS Item, 'TRANSFERÊNCIA' AS Tipo "
                    // the user's locations first (a cross join keeps that order on the embedded engine):
                    // each one's pending transfers are then read through their destination index, never
                    // through the type's, which holds a fifth of every movement
                    "FROM estUsuarioLocal UL (NoLock) "
                    "CROSS JOIN estMovimento M (NoLock) "
                    "INNER JOIN estItemLocal IL (NoLock) ON IL.idItemLocal = M.idItemLocal "
                    "INNER JOIN estItem I (NoLock) ON I.idItem = IL.idItem "
                    "INNER JOIN estLocal LD (NoLock) ON LD.idLocal = M.idLocalTransferencia "
                    "INNER JOIN tbgFilial FD (NoLock) ON FD.idFilial = LD.idFilial "
                    "WHERE UL.idUsuario = :idUsuario AND M.idLocalTransferencia = UL.idLocal "
                    "AND M.idTipoMovimento = 50 AND M.idMovimentoConfirma IS NULL "
                    "AND NOT EXISTS (SELECT 1 FROM estMovimentoTransferenciaExclusao X (NoLock) WHERE X.idMovimento = M.idMovimento AND X.dtAprovado IS NULL) "
                    "UNION ALL "
                    "SELECT M.dtMovimento AS Dia, CONCAT(FO.nmFilial, ' - ', LO.nmLocal) AS Local, I.nmItem AS Item, 'EXCLUSÃO' AS Tipo "
                    "FROM estMovimentoTransferenciaExclusao X (NoLock) "
                    "INNER JOIN estMovimento M (NoLock) ON M.idMovimento = X.idMovimento "
                    "INNER JOIN estItemLocal IL (NoLock) ON IL.idItemLocal = M.idItemLocal "
                    "INNER JOIN estUsuarioLocal UL (NoLock) ON UL.idLocal = IL.idLocal AND UL.idUsuario = :idUsuario2 "
                    "INNER JOIN estItem I (NoLock) ON I.idItem = IL.idItem "
                    "INNER JOIN estLocal LO (NoLock) ON LO.idLocal = IL.idLocal "
                    "INNER JOIN tbgFilial FO (NoLock) ON FO.idFilial = LO.idFilial "
                    "WHERE X.dtAprovado IS NULL AND M.idTipoMovimento = 50 AND M.idMovimentoConfirma IS NULL "
                    "ORDER BY Dia DESC"),
                {QStringLiteral("Dia"), QStringLiteral("Local"), QStringLiteral("Item"), QStringLiteral("Tipo")}};
    // Vehicle transfers into a branch the user can see that have neither an acceptance date nor an
    // accepting user yet.
    case 2:
        return {QStringLiteral("SELECT T.dtTransferencia, V.nnVeiculo, V.dsPlaca, FS.nmFilial FilialSaida, FE.nmFilial FilialEntrada, T.dsTransferencia "
                               "FROM frtTransferenciaVeiculo T (NoLock) "
                               "INNER JOIN segVisibilidadeFilial VF (NoLock) ON VF.idFilial = T.idFilialEntrada AND VF.idUsuario = :idUsuario "
                               "INNER JOIN frtVeiculo V (NoLock) ON V.idVeiculo = T.idVeiculo "
                               "INNER JOIN tbgFilial FS (NoLock) ON FS.idFilial = T.idFilialSaida "
                               "INNER JOIN tbgFilial FE (NoLock) ON FE.idFilial = T.idFilialEntrada "
                               "WHERE T.dtAceite IS NULL AND T.idUsuarioAceite IS NULL ORDER BY T.dtTransferencia DESC"),
                QString::fromUtf8("Veículo|Filial de Saída|Filial de Entrada|Descrição|Data").split(u'|')};
    // Asset transfers into the user's locations still at cdStatus 0, newest first.
    case 3:
        return {QStringLiteral("SELECT P.dsDescricao, P.cdEtiqueta, P.vlValor, LS.nmLocal LocalSaida, LE.nmLocal LocalEntrada, T.dtCadastro, U.nmLogin "
                               "FROM estTransferencia T (NoLock) "
                               "INNER JOIN estUsuarioLocal UL (NoLock) ON UL.idLocal = T.idLocalEntrada AND UL.idUsuario = :idUsuario "
                               "INNER JOIN estPatrimonio P (NoLock) ON P.idPatrimonio = T.idPatrimonio "
                               "INNER JOIN estLocal LS (NoLock) ON LS.idLocal = T.idLocalSaida "
                               "INNER JOIN estLocal LE (NoLock) ON LE.idLocal = T.idLocalEntrada "
                               "LEFT JOIN segUsuario U (NoLock) ON U.idPessoa = T.idUsuarioCadastro "
                               "WHERE T.cdStatus = 0 ORDER BY T.dtCadastro DESC"),
                QString::fromUtf8("Descrição do Patrimônio|Etiqueta|Valor (R$)|Local de Saída|Local de Entrada|Data da Solicitação|Usuário Solicitante").split(u'|')};
    // Items sent but not yet received, from non-return requests at the user's locations. The item
    // and both users come from LEFT JOINs, so missing ones leave cells empty.
    case 4:
        return {QStringLiteral("SELECT F.nmFuncionario, I.nmItem, FS.qtSolicitada, FS.qtEnviada, FS.dsMedida, S.dtSolicitacao, FS.dtEnviada, "
                               "UE.nmUsuario UsuarioEnvia, UR.nmUsuario UsuarioRecebe, FS.dtRecebida "
                               "FROM dbFolha..folSolicitacaoFardamento S (NoLock) "
                               "INNER JOIN estUsuarioLocal UL (NoLock) ON UL.idLocal = S.idLocalMovimento AND UL.idUsuario = :idUsuario "
                               "INNER JOIN dbFolha..folFardamentoSolicitacao FS (NoLock) ON FS.idSolicitacaoFardamento = S.idSolicitacaoFardamento "
                               "INNER JOIN dbFolha..folFuncionario F (NoLock) ON F.idFuncionario = S.idFuncionario "
                               "LEFT JOIN estItem I (NoLock) ON I.idItem = FS.idItem "
                               "LEFT JOIN vwUsuario UE (NoLock) ON UE.idUsuario = FS.idUsuarioEnvia "
                               "LEFT JOIN vwUsuario UR (NoLock) ON UR.idUsuario = FS.idUsuarioRecebe "
                               "WHERE S.flDevolucao = 0 AND FS.dtEnviada IS NOT NULL AND FS.dtRecebida IS NULL "
                               "ORDER BY F.nmFuncionario, I.nmItem"),
                QString::fromUtf8("Funionário|Item|Qtd. Solicitada|Qtd. Enviada|Medida|Solicitado|Enviado|Usuario Envia|Usuario Recebe|dt. Recebida").split(u'|')};
    case 5:
        // one row per visible branch of the order (registering and destination)
        return {QStringLiteral("SELECT O.cdOS, O.dtOS, PS.nmPessoa Solicitante, PF.nmPessoa Falecido, F.nmFilial "
                               "FROM funOS O (NoLock) "
                               "INNER JOIN segVisibilidadeFilial VF (NoLock) ON VF.idUsuario = :idUsuario AND (VF.idFilial = O.idFilial OR VF.idFilial = O.idFilialDestino) "
                               "INNER JOIN tbgFilial F (NoLock) ON F.idFilial = VF.idFilial "
                               "LEFT JOIN tbgPessoa PS (NoLock) ON PS.idPessoa = O.idPessoaSolicitante "
                               "LEFT JOIN tbgPessoa PF (NoLock) ON PF.idPessoa = O.idPessoaFalecida "
                               "WHERE O.idStatusOS = 2 AND O.dtExecutada < :limite ORDER BY O.cdOS"),
                QString::fromLatin1(kColunasOS).split(u'|')};
    case 6:
        // each order once, under its registering branch
        return {QStringLiteral("SELECT O.cdOS, O.dtOS, PS.nmPessoa Solicitante, PF.nmPessoa Falecido, F.nmFilial "
                               "FROM funOS O (NoLock) "
                               "LEFT JOIN tbgFilial F (NoLock) ON F.idFilial = O.idFilial "
                               "LEFT JOIN tbgPessoa PS (NoLock) ON PS.idPessoa = O.idPessoaSolicitante "
                               "LEFT JOIN tbgPessoa PF (NoLock) ON PF.idPessoa = O.idPessoaFalecida "
                               "WHERE O.idStatusOS = 1 AND O.dtOS < :limite "
                               "AND EXISTS (SELECT 1 FROM segVisibilidadeFilial VF (NoLock) WHERE VF.idUsuario = :idUsuario "
                               "AND (VF.idFilial = O.idFilial OR VF.idFilial = O.idFilialDestino)) "
                               "ORDER BY O.cdOS"),
                QString::fromLatin1(kColunasOS).split(u'|')};
    // Order items that were sent, are not yet received, and have a driver confirmation older than
    // :limite, for branches the user can see.
    case 8:
        return {QStringLiteral("SELECT P.idPedido, F.nmFilial, C.nmComponente, I.qtdItem, I.qtdEnviado, U.nmUsuario Solicitante "
                               "FROM dbTrevamo..pedido P (NoLock) "
                               "INNER JOIN segVisibilidadeFilial VF (NoLock) ON VF.idFilial = P.idFilial AND VF.idUsuario = :idUsuario "
                               "INNER JOIN dbTrevamo..OrdemCompra_Pedido OP (NoLock) ON OP.idPedido = P.idPedido "
                               "INNER JOIN dbTrevamo..item_pedido I (NoLock) ON I.idPedido = P.idPedido "
                               "INNER JOIN tbgFilial F (NoLock) ON F.idFilial = P.idFilial "
                               "INNER JOIN floComponente C (NoLock) ON C.idComponente = I.idComponente "
                               "LEFT JOIN vwUsuario U (NoLock) ON U.idUsuario = P.idUsuarioPedido "
                               "WHERE I.qtdEnviado IS NOT NULL AND I.qtdRecebido IS NULL AND I.dtConfirmacaoMotorista < :limite "
                               "ORDER BY F.nmFilial, P.idPedido, C.nmComponente"),
                QString::fromUtf8("Nº Pedido|Filial|Item|Qtd. Solicitada|Qtd. Enviada|Solicitante").split(u'|')};
    }
    // Unknown type: empty SQL and no titles.
    return {};
}

// Same lookup as tipo, but reports an unknown id by returning false instead of throwing.
bool TfrmPendencia::tipoConhecido(int idTipoAviso)
{
    for (const Tipo &t : kTipos)
        if (t.id == idTipoAviso)
            return true;
    return false;
}

// Binds the query as VerificaPendencias does, counts the rows by stepping through the result and
// fills no list.
int TfrmPendencia::contaPendencias(int idTipoAviso, int idUsuario, int nnQtdDias, const QDateTime &agora)
{
    TQuery q(consulta(idTipoAviso).sql);
    prepara(q, idTipoAviso, idUsuario, nnQtdDias, agora);
    // Only type 1's SQL has the second user parameter.
    if (idTipoAviso == 1)
        q.bind(QStringLiteral("idUsuario2"), idUsuario);
    q.open();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    return n;
}

TfrmPendencia::TfrmPendencia(int idTipoAviso, QWidget *owner) : TfrmSimples(owner), m_tipo(idTipoAviso)
{
    const Tipo &t = tipo(idTipoAviso);
    // Drops the first character of the class name, so "TfrmPendenciaOSAbertas" becomes
    // "frmPendenciaOSAbertas".
    setObjectName(QLatin1String(t.classe).mid(1));
    setWindowTitle(QString::fromUtf8(t.titulo));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    resize(760, 420);

    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QString::fromUtf8(t.titulo), this);
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    // The title is 30% larger than the default font.
    negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
    lblTitulo->setFont(negrito);
    layout->addWidget(lblTitulo);
    lblMensagem = new QLabel(this);
    lblMensagem->setWordWrap(true);
    layout->addWidget(lblMensagem);
    lsvPendencias = new QTreeWidget(this);
    lsvPendencias->setRootIsDecorated(false);
    lsvPendencias->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvPendencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvPendencias->setHeaderLabels(consulta(idTipoAviso).colunas);
    lsvPendencias->header()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(lsvPendencias, 1);
    lblAviso = new QLabel(this);
    QFont aviso = lblAviso->font();
    aviso.setBold(true);
    lblAviso->setFont(aviso);
    layout->addWidget(lblAviso);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    layout->addLayout(botoes);
    // OK and Escape both just call close.
    connect(btnOK, &QPushButton::clicked, this, [this] { close(); });
}

// VerificaPendencias and FormCloseQuery compare this with the upper-cased name of the running
// system.
QString TfrmPendencia::sistemaResolucao() const { return QLatin1String(tipo(m_tipo).sistema); }

void TfrmPendencia::VerificaPendencias()
{
    TGeral &g = Geral();
    // Server time is used, so the limits of types 5, 6 and 8 do not depend on the workstation's
    // clock.
    const QDateTime agora = g.DataServidor();
    // the user's registration for this type and the allowance of the parameter
    int idBloqueio = 0, rowVisto = 0, rowBloqueia = 0, nnQtdDias = 0;
    {
        // Without a registration row every value stays 0. idBloqueio 0 then stops any counter
        // update, and nnQtdDias 0 puts type 8's limit at today's midnight.
        TQuery r(QStringLiteral("SELECT idBloqueio, qtVisto, qtBloqueia, nnQtdDias FROM segUsuarioBloqueioAvisos (NoLock) "
                                "WHERE idUsuario = :idUsuario AND idTipoAviso = :idTipoAviso"));
        r.bind(QStringLiteral("idUsuario"), g.idUsuario);
        r.bind(QStringLiteral("idTipoAviso"), m_tipo);
        r.open();
        if (!r.eof()) {
            idBloqueio = int(r.field(QStringLiteral("idBloqueio")).asInteger());
            rowVisto = int(r.field(QStringLiteral("qtVisto")).asInteger());
            rowBloqueia = int(r.field(QStringLiteral("qtBloqueia")).asInteger());
            nnQtdDias = int(r.field(QStringLiteral("nnQtdDias")).asInteger());
        }
    }
    // Falls back to 0 when the parameter row is missing.
    const int qtBloqueiaParametro =
        g.Volte(QStringLiteral("SELECT vlInteger FROM cntParametro (NoLock) WHERE idParametro = :id"), QStringLiteral("vlInteger"),
                SqlParams{{QStringLiteral(":id"), ParamAvisosAntesDoBloqueio}}, 0)
            .toInt();

    TQuery q(consulta(m_tipo).sql);
    // Uses the nnQtdDias read above, so the registration must be read before the query is bound.
    prepara(q, m_tipo, g.idUsuario, nnQtdDias, agora);
    if (m_tipo == 1)
        q.bind(QStringLiteral("idUsuario2"), g.idUsuario);
    q.open();
    // linhas decides every branch below: no rows means a reset and no window.
    int linhas = 0;
    for (; !q.eof(); q.next()) {
        lsvPendencias->addTopLevelItem(new QTreeWidgetItem(linha(m_tipo, q)));
        ++linhas;
    }
    // Closed before any stored procedure call.
    q.close();
    for (int c = 0; c < lsvPendencias->columnCount(); ++c)
        lsvPendencias->resizeColumnToContents(c);

    // Writes both counters of the registration found above; each caller first checks that
    // idBloqueio is above 0.
    auto atualiza = [&](int visto, int bloqueia) {
        TStoredProc sp(nullptr, QStringLiteral("SPUsegUsuarioBloqueioAvisos_Quantidades"));
        sp.setParam(QStringLiteral("@idBloqueio"), idBloqueio);
        sp.setParam(QStringLiteral("@qtVisto"), visto);
        sp.setParam(QStringLiteral("@qtBloqueia"), bloqueia);
        sp.execProc();
    };

    // With no pending items the window is never shown. Unless the type is notify-only, the
    // counters reset to 0 seen and the parameter's allowance, so the next round of warnings starts
    // over.
    if (linhas == 0) {
        if (!flApenasNotifica && idBloqueio > 0)
            atualiza(0, qtBloqueiaParametro);
        return;
    }
    // Marks the session as limited only when items exist and the warning is a real one.
    if (!flApenasNotifica)
        g.flLimitaFunerarioGestorPendencias = true;

    const QString n = QString::number(linhas);
    // Type 6 has its own message; every other type asks for acceptance in the resolving system.
    if (m_tipo == 6)
        lblMensagem->setText(QStringLiteral("Existem ") + n + QStringLiteral(" OS com status ABERTA há mais de 5 dias. Acesse o CALDEMIR para alterar."));
    else
        lblMensagem->setText(QStringLiteral("Existem ") + n + QStringLiteral(" pendência de aceite. Acesse o sistema ") + sistemaResolucao()
                             + QStringLiteral(" para aceitar."));
    if (flApenasNotifica) {
        // Counters are zeroed and no update is written, so the stored counters stay as they were.
        qtVisto = 0;
        qtBloqueia = 0;
        lblAviso->setText(QStringLiteral("Apenas notificação: estas pendências não bloqueiam o sistema."));
    } else {
        // This showing counts as one more warning.
        qtVisto = rowVisto + 1;
        // A stored allowance below 1 means the parameter's value is used. With rowVisto 3,
        // rowBloqueia 0 and parameter 3, qtVisto is 4, qtBloqueia is 3 and restante is -1, which
        // is past the allowance. With rowBloqueia 5, restante is 1 and the singular message shows.
        qtBloqueia = rowBloqueia < 1 ? qtBloqueiaParametro : rowBloqueia;
        const int restante = qtBloqueia - qtVisto;
        QPalette p = lblAviso->palette();
        if (restante < 0) {
            // When running in the resolving system, the label is only cleared; FormCloseQuery
            // makes the same comparison and then does not end the program.
            if (g.nmSistema.toUpper() != sistemaResolucao()) {
                lblAviso->setText(QStringLiteral("ATENÇÃO! O SISTEMA SERÁ FECHADO!"));
                p.setColor(QPalette::WindowText, Qt::red);
            } else {
                lblAviso->clear();
            }
        } else if (restante == 1) {
            lblAviso->setText(QStringLiteral("Falta 1 aviso antes do bloqueio do sistema!"));
        } else {
            // A restante of 0 also lands here and reads "Faltam 0 avisos".
            lblAviso->setText(QStringLiteral("Faltam ") + QString::number(restante) + QStringLiteral(" avisos antes do bloqueio do sistema!"));
        }
        // Only the past-allowance branch changed the palette; the other branches set back an
        // unchanged copy.
        lblAviso->setPalette(p);
        // Counters are stored before the window opens, so this warning counts even if the program
        // then ends.
        if (idBloqueio > 0)
            atualiza(qtVisto, qtBloqueia);
    }
    // Modal: VerificaPendencias returns only after the window closes.
    exec();
}

bool TfrmPendencia::FormKeyDown(QKeyEvent *event)
{
    // Escape closes, like OK.
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

bool TfrmPendencia::FormCloseQuery()
{
    // The closing message and EncerraPrograma run at most once, even if a close request arrives
    // again.
    if (m_fechando)
        return true;
    m_fechando = true;
    TGeral &g = Geral();
    // Same test as restante < 0 above. With qtVisto 4 and qtBloqueia 3 outside the resolving
    // system, the type's closing message shows and the program ends.
    if (!flApenasNotifica && qtVisto > qtBloqueia && g.nmSistema.toUpper() != sistemaResolucao()) {
        g.MSG_OK(QString::fromUtf8(tipo(m_tipo).fechamento), true);
        g.EncerraPrograma();
    }
    // Closing is never refused; ending the program goes through EncerraPrograma instead.
    return true;
}
