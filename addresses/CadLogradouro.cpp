/*
 * Registers streets with a name, a CEP, a required neighbourhood and an optional district, each
 * parent picked from its own register's look-up. City, state and UF are not picked: CarregaBairro
 * fills them from the neighbourhood's joins, and SetFields fills them from the list query. The
 * search box switches to a CEP mask when searching by CEP, and the CEP field is checked both on
 * leaving it and on saving. An opener can limit the list to one city or refuse alteration. Every
 * write also sends the logged-in user's login.
 */
#include "addresses/CadLogradouro.h"
#include "addresses/CadBairro.h"
#include "addresses/CadDistrito.h"
#include "addresses/LogradourosSemelhantes.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Shared by the CEP field and by the search box when searching by CEP.
const QString kMascaraCEP = QStringLiteral("99999-999");

// Under the mask, an empty field's text is just the separator '-', so both that and an empty
// string become NULL; '12345-678' is sent as typed.
QVariant CEPOuNulo(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() || t == QLatin1String("-") ? QVariant() : QVariant(t);
}
}

TfrmCadLogradouro::TfrmCadLogradouro(QWidget *owner) : TfrmCadEndereco(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Logradouros"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("L.nmLogradouro"));
    cmbLocalizaPor->addItem(QStringLiteral("Bairro"), QStringLiteral("B.nmBairro"));
    cmbLocalizaPor->addItem(QStringLiteral("Cidade"), QStringLiteral("C.nmCidade"));
    cmbLocalizaPor->addItem(QStringLiteral("CEP"), QStringLiteral("L.cdCEP"));
    // the CEP is searched as it is typed in its field
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] {
        // Every other search column gets no mask, so free text can be typed.
        EdtTextoLocaliza->setInputMask(CampoLocaliza() == QLatin1String("L.cdCEP") ? kMascaraCEP : QString());
    });
    SPI.setProcedureName(QStringLiteral("SPItbgLogradouro3"));
    SPU.setProcedureName(QStringLiteral("SPUtbgLogradouro3"));
    SPD.setProcedureName(QStringLiteral("SPDtbgLogradouro2"));

    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome"), "edtNome", 150);
    edtCEP = Layout::Edit(f, QStringLiteral("CEP"), "edtCEP");
    edtCEP->setInputMask(kMascaraCEP);
    edtCEP->setMaximumWidth(120);
    edtCEP->installEventFilter(this);
    edtBairro = LinhaPai(f, QStringLiteral("Bairro"), "edtBairro", &btnBairro, "btnBairro");
    edtCidade = LinhaPai(f, QStringLiteral("Cidade"), "edtCidade");
    edtEstado = LinhaPai(f, QStringLiteral("Estado"), "edtEstado");
    edtUF = LinhaPai(f, QStringLiteral("UF"), "edtUF");
    edtUF->setMaximumWidth(60);
    edtDistrito = LinhaPai(f, QStringLiteral("Distrito (Opcional)"), "edtDistrito", &btnDistrito, "btnDistrito");
    // Placed in the district row's own layout, beside the '...' button that LinhaPai made.
    btnSemDistrito = new QPushButton(QStringLiteral("Sem distrito"), btnDistrito->parentWidget());
    btnSemDistrito->setObjectName(QStringLiteral("btnSemDistrito"));
    btnDistrito->parentWidget()->layout()->addWidget(btnSemDistrito);
    NotaPai = Nota(f, QStringLiteral("(Ao alterar o logradouro não é permitido mudar de bairro)"));
    // Only the neighbourhood is the locked parent; the district can still change while altering,
    // as HabilitaDados enables it.
    BotaoPai = btnBairro;
    connect(btnBairro, &QPushButton::clicked, this, [this] { Protegido([this] { btnBairroClick(); }); });
    connect(btnDistrito, &QPushButton::clicked, this, [this] { Protegido([this] { btnDistritoClick(); }); });
    // Clears the optional district; Parametros then sends NULL for it.
    connect(btnSemDistrito, &QPushButton::clicked, this, [this] {
        idDistrito = 0;
        edtDistrito->clear();
    });
    ConfereNome = true;
    TipoNome = Enderecos::TTipoNome::Logradouro;
    NomeConferido = edtNome;
}

void TfrmCadLogradouro::MontaQry(bool PreencherCampos)
{
    TFiltros filtros;
    // The restriction goes through the neighbourhood's city, so streets with no neighbourhood are
    // left out when a city filter is set.
    if (idCidadeFiltro > 0)
        filtros.Sempre(QStringLiteral("C.idCidade = :idCidadeFiltro"), {{QStringLiteral(":idCidadeFiltro"), idCidadeFiltro}});
    // Left joins keep streets whose district or neighbourhood chain is missing; those rows show
    // empty names.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("L.idLogradouro, L.nmLogradouro, L.cdCEP, L.idBairro, B.nmBairro, C.nmCidade, E.nmEstado, E.sgEstado, L.idDistrito, D.nmDistrito,"
                                  " IsNull(L.flHomologado, 0) As flHomologado"),
                   QStringLiteral("tbgLogradouro L (NoLock) Left Join tbgDistrito D (NoLock) On D.idDistrito = L.idDistrito"
                                  " Left Join tbgBairro B (NoLock) On B.idBairro = L.idBairro Left Join tbgCidade C (NoLock) On C.idCidade = B.idCidade"
                                  " Left Join tbgEstado E (NoLock) On E.idEstado = C.idEstado"),
                   QStringLiteral("L.idLogradouro"), QStringLiteral("C.nmCidade, B.nmBairro, L.nmLogradouro"), filtros, 25);
}

void TfrmCadLogradouro::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmLogradouro"), QStringLiteral("Logradouro"), 250, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdCEP"), QStringLiteral("CEP"), 80, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmBairro"), QStringLiteral("Bairro"), 160, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 160, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("UF"), 40, dbg, TSemFormato);
}

TFiltro TfrmCadLogradouro::FiltroLocaliza() const
{
    const QString campo = CampoLocaliza();
    const QString texto = EdtTextoLocaliza->text();
    // CEP: exact match on the trimmed, masked text.
    if (campo == QLatin1String("L.cdCEP"))
        return LocalizaIgual(campo, texto.trimmed());
    // Neighbourhood and city: prefix match on likeEscape of the trimmed text plus '%'; for example
    // 'São' finds 'São Paulo' but not 'Vila São José'.
    if (campo == QLatin1String("B.nmBairro") || campo == QLatin1String("C.nmCidade"))
        return {campo + QStringLiteral(" like :TextoLocaliza"), {{QStringLiteral(":TextoLocaliza"), likeEscape(texto.trimmed()) + u'%'}}};
    // Street name goes to LocalizaContem with the untrimmed text.
    return LocalizaContem(campo, texto);
}

bool TfrmCadLogradouro::ConfereCEP()
{
    if (Enderecos::CEPValido(edtCEP->text()))
        return true;
    Geral().MSG_OK(Enderecos::MensagemCEPIncorreto(), false);
    // Once the field is emptied, the next check passes, since an empty CEP is accepted; a save
    // then sends NULL.
    edtCEP->clear();
    return false;
}

bool TfrmCadLogradouro::Valida()
{
    // The CEP check shows a message and empties the field, so it runs only after the name passed;
    // the neighbourhood is checked last.
    return Obrigatorio(edtNome, QStringLiteral("Informe o nome do logradouro.")) && ConfereCEP()
           && (idBairro > 0 || Recusa(btnBairro, QStringLiteral("Informe o bairro do logradouro.")));
}

void TfrmCadLogradouro::Parametros(TStoredProc &sp)
{
    sp.setParam(QStringLiteral("@nmLogradouro"), edtNome->text().trimmed());
    sp.setParam(QStringLiteral("@cdCEP"), CEPOuNulo(edtCEP));
    sp.setParam(QStringLiteral("@idBairro"), idBairro);
    sp.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
    // The logged-in user's login goes with every insert, update and delete of a street.
    sp.setParam(QStringLiteral("@nmLoginConectado"), Geral().nmLogin);
    // No district is sent as NULL rather than 0.
    sp.setParam(QStringLiteral("@idDistrito"), idDistrito > 0 ? QVariant(idDistrito) : QVariant());
}

void TfrmCadLogradouro::SetInsert() { Parametros(SPI); }

void TfrmCadLogradouro::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idLogradouro"), ChaveID);
    Parametros(SPU);
}

void TfrmCadLogradouro::SetDelete()
{
    SPD.setParam(QStringLiteral("@idLogradouro"), ChaveID);
    SPD.setParam(QStringLiteral("@nmLoginConectado"), Geral().nmLogin);
}

void TfrmCadLogradouro::SetKey() { ChaveID = SPI.param(QStringLiteral("@idLogradouro")).toInt(); }

void TfrmCadLogradouro::SetFields()
{
    // With no row, both parent keys are reset and the text fields stay as they were.
    if (QRY->isEmpty()) {
        LimpaPai();
        return;
    }
    ChaveID = int(QRY->field(QStringLiteral("idLogradouro")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmLogradouro")).asString());
    edtCEP->setText(QRY->field(QStringLiteral("cdCEP")).asString());
    idBairro = int(QRY->field(QStringLiteral("idBairro")).asInteger());
    edtBairro->setText(QRY->field(QStringLiteral("nmBairro")).asString());
    edtCidade->setText(QRY->field(QStringLiteral("nmCidade")).asString());
    edtEstado->setText(QRY->field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(QRY->field(QStringLiteral("sgEstado")).asString());
    idDistrito = int(QRY->field(QStringLiteral("idDistrito")).asInteger());
    edtDistrito->setText(QRY->field(QStringLiteral("nmDistrito")).asString());
    // The stored flag is kept for updates; new rows get theirs from HomologadoNovo.
    HomologadoLido = QRY->field(QStringLiteral("flHomologado")).asBoolean() ? 1 : 0;
}

void TfrmCadLogradouro::Foco() { edtNome->setFocus(); }

void TfrmCadLogradouro::tbtAlteraClick()
{
    // Checked before the base, so a refused alteration never records the name or enters update
    // mode.
    if (!PermiteAlterar) {
        Geral().MSG_OK(QStringLiteral("Não é permitido alterar!"), false);
        return;
    }
    TfrmCadEndereco::tbtAlteraClick();
}

// Clears only the parents' keys; their text stays until a row or a pick replaces it.
void TfrmCadLogradouro::LimpaPai()
{
    idBairro = 0;
    idDistrito = 0;
}

void TfrmCadLogradouro::HabilitaDados(bool habilitado)
{
    TfrmCadEndereco::HabilitaDados(habilitado);
    // Enabled for every edit, update included, unlike the neighbourhood button that the base
    // handles.
    btnDistrito->setEnabled(habilitado);
    btnSemDistrito->setEnabled(habilitado);
}

void TfrmCadLogradouro::btnBairroClick()
{
    // 0 from the look-up means nothing was chosen, and the current neighbourhood stays.
    if (const int id = Localiza<TfrmCadBairro>(this))
        CarregaBairro(id);
}

void TfrmCadLogradouro::btnDistritoClick()
{
    if (const int id = Localiza<TfrmCadDistrito>(this))
        CarregaDistrito(id);
}

void TfrmCadLogradouro::CarregaBairro(int id)
{
    // Inner joins: a neighbourhood without its city or state row loads nothing.
    TQuery q(QStringLiteral("Select B.nmBairro, C.nmCidade, E.nmEstado, E.sgEstado From tbgBairro B (NoLock) Inner Join tbgCidade C (NoLock) On C.idCidade = B.idCidade"
                            " Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado Where B.idBairro = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // Unknown key: idBairro and all four fields stay unchanged.
    if (q.eof())
        return;
    idBairro = id;
    edtBairro->setText(q.field(QStringLiteral("nmBairro")).asString());
    edtCidade->setText(q.field(QStringLiteral("nmCidade")).asString());
    edtEstado->setText(q.field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(q.field(QStringLiteral("sgEstado")).asString());
}

void TfrmCadLogradouro::CarregaDistrito(int id)
{
    TQuery q(QStringLiteral("Select nmDistrito From tbgDistrito (NoLock) Where idDistrito = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (q.eof())
        return;
    idDistrito = id;
    edtDistrito->setText(q.field(QStringLiteral("nmDistrito")).asString());
}

// Streets are compared under neighbourhood, city, state and UF, in that order.
Enderecos::TPais TfrmCadLogradouro::Pais() const { return {edtBairro->text(), edtCidade->text(), edtEstado->text(), edtUF->text()}; }

TfrmSemelhantes::TEscolha TfrmCadLogradouro::EscolheSemelhante(const QList<Enderecos::TCandidato> &candidatos, int &id)
{
    return Pergunta<TfrmLogradourosSemelhantes>(candidatos, id);
}

bool TfrmCadLogradouro::eventFilter(QObject *watched, QEvent *event)
{
    // Checks only while the field is enabled during insert or update, so browsing never shows the
    // CEP message.
    if (watched == edtCEP && event->type() == QEvent::FocusOut && edtCEP->isEnabled() && (Op() == TOperacao::i || Op() == TOperacao::u))
        ConfereCEP();
    // The event is still passed on, so the focus change goes ahead as usual.
    return TfrmCadEndereco::eventFilter(watched, event);
}
