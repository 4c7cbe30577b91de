/*
 * Files a new asset transfer request. The user picks a source from their own locations that have a
 * tagging record, a destination from every other such location, and a tag from the source's items.
 * Choosing the source rebuilds the other two lists, and choosing a tag fills the read-only item
 * field. Gravar checks the three choices and calls SPIestTransferencia with status 0 inside a
 * TTransacao. On success it rebuilds the lists, so the requested item drops out.
 */
#include "assets/transferencias/TransferenciaPatrimonio.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// This is the first entry of both location lists. btnGravarClick counts any CbbChave key of zero
// or less as no choice made.
const QString kPrompt = QStringLiteral("-- SELECIONE UM LOCAL --");

QComboBox *lista(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setMinimumWidth(360);
    return c;
}
}

TfrmTransferenciaPatrimonio::TfrmTransferenciaPatrimonio(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Transferência de Patrimônio"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    cbbLocalSaida = lista(this, "cbbLocalSaida");
    cbbLocalEntrada = lista(this, "cbbLocalEntrada");
    cbbEtiqueta = lista(this, "cbbEtiqueta");
    f->addRow(QStringLiteral("Local de saída"), cbbLocalSaida);
    f->addRow(QStringLiteral("Local de entrada"), cbbLocalEntrada);
    f->addRow(QStringLiteral("Etiqueta"), cbbEtiqueta);
    edtItem = Layout::Edit(f, QStringLiteral("Item"), "edtItem");
    edtItem->setReadOnly(true);
    edtData = Layout::Edit(f, QStringLiteral("Data"), "edtData");
    edtData->setReadOnly(true);
    edtData->setMaximumWidth(120);
    edtComentario = Layout::Edit(f, QStringLiteral("Comentário"), "edtComentario", 250);
    v->addLayout(f);
    btnGravar = Layout::Botao(this, "btnGravar", QStringLiteral("Gravar"));
    v->addWidget(btnGravar, 0, Qt::AlignRight);
    v->addStretch();

    connect(cbbLocalSaida, &QComboBox::currentIndexChanged, this, [this] { SaidaEscolhida(); });
    connect(cbbEtiqueta, &QComboBox::currentIndexChanged, this, [this] { EtiquetaEscolhida(); });
    connect(btnGravar, &QPushButton::clicked, this, &TfrmTransferenciaPatrimonio::btnGravarClick);

    // The date field only shows the server date at opening; the saved request gets a fresh
    // DataServidor() taken when Gravar is clicked.
    edtData->setText(Geral().DataServidor().toString(QStringLiteral("dd/MM/yyyy")));
    MontaSaida();
    // This is called directly so the destination and tag lists are built whether or not filling
    // the source list emitted currentIndexChanged.
    SaidaEscolhida();
}

bool TfrmTransferenciaPatrimonio::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

void TfrmTransferenciaPatrimonio::MontaSaida()
{
    // the user's tagged locations (with a tagging record); names repeat across branches, so the branch is shown too
    TQuery q(QStringLiteral("Select L.idLocal, CONCAT(L.nmLocal, ' - ', F.nmFilial) As nmLocal From estLocal L (NoLock)"
                            " Inner Join estTombamento T (NoLock) On T.idLocal = L.idLocal"
                            " Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial"
                            " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = L.idLocal And UL.idUsuario = :idUsuario"
                            " Order By L.nmLocal, F.nmFilial"));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    TGeral::MontaCbb(kPrompt, QStringLiteral("idLocal"), QStringLiteral("nmLocal"), cbbLocalSaida, q, true);
}

// The destination list holds every tagged location except the chosen source, with no user filter.
// Volte gives the source's idTombamento, or 0 when there is none. The tag query then drops items
// with a cdStatus 0 transfer, so one item cannot get a second pending request from here.
void TfrmTransferenciaPatrimonio::SaidaEscolhida()
{
    const int saida = TGeral::CbbChave(cbbLocalSaida);
    TQuery e(QStringLiteral("Select L.idLocal, CONCAT(L.nmLocal, ' - ', F.nmFilial) As nmLocal From estLocal L (NoLock)"
                            " Inner Join estTombamento T (NoLock) On T.idLocal = L.idLocal"
                            " Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial"
                            " Where L.idLocal <> :idSaida Order By L.nmLocal, F.nmFilial"));
    e.bind(QStringLiteral(":idSaida"), saida);
    TGeral::MontaCbb(kPrompt, QStringLiteral("idLocal"), QStringLiteral("nmLocal"), cbbLocalEntrada, e, true);

    const QVariant tombamento = Geral().Volte(QStringLiteral("Select idTombamento From estTombamento t, estLocal l Where t.idLocal = l.idlocal and l.idLocal = :idLocal"),
                                              QStringLiteral("idTombamento"), SqlParams{{QStringLiteral(":idLocal"), saida}}, 0);
    // items of the record with no request waiting
    TQuery t(QStringLiteral("Select P.idPatrimonio, P.cdEtiqueta From estPatrimonio P (NoLock) Where P.idTombamento = :idTombamento"
                            " And Not Exists (Select 1 From estTransferencia X (NoLock) Where X.idPatrimonio = P.idPatrimonio And X.cdStatus = 0)"
                            " Order By P.cdEtiqueta"));
    t.bind(QStringLiteral(":idTombamento"), tombamento.toInt());
    TGeral::MontaCbb(QStringLiteral("-- ETIQUETA --"), QStringLiteral("idPatrimonio"), QStringLiteral("cdEtiqueta"), cbbEtiqueta, t, true);
    // This keeps the item field in step with the rebuilt tag list.
    EtiquetaEscolhida();
}

// A key of zero or less clears the item field. Otherwise the description is read, and a null
// description or a missing row both give empty text.
void TfrmTransferenciaPatrimonio::EtiquetaEscolhida()
{
    const int id = TGeral::CbbChave(cbbEtiqueta);
    edtItem->setText(id <= 0 ? QString()
                             : Geral()
                                   .Volte(QStringLiteral("select isnull(dsDescricao, '')dsDescricao from estPatrimonio where idPatrimonio= :id"),
                                          QStringLiteral("dsDescricao"), SqlParams{{QStringLiteral(":id"), id}}, QString())
                                   .toString());
}

void TfrmTransferenciaPatrimonio::btnGravarClick()
{
    auto &g = Geral();
    const QList<std::pair<QComboBox *, QString>> obrigatorios = {{cbbLocalSaida, QStringLiteral("Local de saída é um campo obrigatório.")},
                                                                {cbbLocalEntrada, QStringLiteral("Local de entrada é um campo obrigatório.")},
                                                                {cbbEtiqueta, QStringLiteral("Etiqueta é um campo obrigatório.")}};
    // The choices are checked in order: source, destination, tag. The first one with a key of zero
    // or less shows its message, takes focus and stops the save.
    for (const auto &[campo, mensagem] : obrigatorios)
        if (TGeral::CbbChave(campo) <= 0) {
            g.MSG_OK(mensagem);
            campo->setFocus();
            return;
        }
    // retorno holds the procedure's return value. A failed commit or any std::exception forces it
    // to 0, and the exception text goes into motivo. For example, a return of 1 with a good commit
    // counts as saved, while a return of 0 fails even without an exception.
    int retorno = 0;
    QString motivo;
    try {
        TTransacao t;
        TStoredProc sp(nullptr, QStringLiteral("SPIestTransferencia"));
        sp.setParam(QStringLiteral("@idLocalSaida"), TGeral::CbbChave(cbbLocalSaida));
        sp.setParam(QStringLiteral("@idLocalEntrada"), TGeral::CbbChave(cbbLocalEntrada));
        sp.setParam(QStringLiteral("@idPatrimonio"), TGeral::CbbChave(cbbEtiqueta));
        sp.setParam(QStringLiteral("@dsObservacao"), edtComentario->text().trimmed());
        sp.setParam(QStringLiteral("@idUsuarioCadastro"), g.idUsuario);
        sp.setParam(QStringLiteral("@dtCadastro"), g.DataServidor());
        sp.setParam(QStringLiteral("@cdStatus"), 0);
        t.exec(sp);
        retorno = sp.retorno();
        if (!t.commit())
            retorno = 0;
    } catch (const std::exception &e) {
        retorno = 0;
        motivo = QString::fromUtf8(e.what());
    }
    if (retorno < 1) {
        // A reason, when there is one, is appended after a carriage return; a zero return with no
        // exception shows the message alone.
        g.MSG_OK(QStringLiteral("Erro ao tentar efetuar solicitar um transferência") + (motivo.isEmpty() ? QString() : u'\r' + motivo), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Solicitação de Transferência efetuada com sucesso"));
    // Rebuilding the source list and then its dependent lists removes the just-requested item from
    // the tags, since it now has a pending transfer.
    MontaSaida();
    SaidaEscolhida();
    edtComentario->clear();
    cbbLocalSaida->setFocus();
}
