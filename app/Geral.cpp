/*
 * Implements the single application-services object. TLocal supplies a fixed identity, and
 * TGeral's constructor builds on it in order: the version text, the data folder, the Config.ini
 * settings, then the web addresses and the default server and catalogue read from those settings.
 * The global Local, reached through Geral(), is the only way other code gets to it. Message boxes,
 * folder choice, opening addresses, starting programs and setting the clock all go through
 * Dialogos(), and every database read goes through TQuery. The pick-list helpers store each row's
 * key in Qt::UserRole, which CbbChave, ChavesClb and RetornaValoresCheckList later read back.
 */
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "app/Validacao.h"
#include "app/Sessao.h"
#include "app/Application.h"
#include "app/DataModule.h"
#include "app/Platform.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalBlocker>

// Stays null until the main window creates the TLocal, so Geral() throws if it is called before
// then.
TLocal *Local = nullptr;

TGeral &Geral()
{
    if (!Local)
        throw std::runtime_error("Os serviços do programa ainda não foram criados.");
    return *Local;
}

// ---------- construction ----------

TLocal::TLocal() : TGeral(identidade()) {}

// The version parts here are only fallbacks: the constructor replaces them with the executable's
// own version whenever that version can be read.
TIdentidade TLocal::identidade()
{
    TIdentidade id;
    id.Sistema = QStringLiteral("Varnelo");
    id.nmSistema = QStringLiteral("Varnelo");
    id.dsSistema = QStringLiteral("Gestão Varnelo");
    id.CorSistema = QColor(196, 19, 19);
    id.CorFontesLogin = QColor(Qt::black);
    id.Copyright = QStringLiteral("Copyright © Moranzel. Todos os direitos reservados.");
    id.nnVersao1 = QStringLiteral("2");
    id.nnVersao2 = QStringLiteral("8");
    id.nnVersao3 = QStringLiteral("7");
    id.nnVersao4 = QStringLiteral("1");
    id.NomeDaPastaTemporaria = QStringLiteral("Varnelo");
    id.NomeDaEmpresa = QStringLiteral("Moranzel");
    return id;
}

TGeral::TGeral(const TIdentidade &id)
{
    Sistema = id.Sistema;
    nmSistema = id.nmSistema;
    dsSistema = id.dsSistema;
    CorSistema = id.CorSistema;
    CorFontesLogin = id.CorFontesLogin;
    Copyright = id.Copyright;
    nnVersao1 = id.nnVersao1;
    nnVersao2 = id.nnVersao2;
    nnVersao3 = id.nnVersao3;
    nnVersao4 = id.nnVersao4;
    NomeDaPastaTemporaria = id.NomeDaPastaTemporaria;

    // Runs before Versao is joined, so Versao shows the executable's numbers when they can be read
    // and the fallback parts otherwise.
    NumeroDeVersaoDoSistema(nnVersao1, nnVersao2, nnVersao3, nnVersao4);   // fallback parts stay on failure
    Versao = nnVersao1 + u'.' + nnVersao2 + u'.' + nnVersao3 + u'.' + nnVersao4;

    // Ini is built from PastaTemporaria, and everything after it reads Ini, so this folder must be
    // set first and these lines must keep their order.
    PastaTemporaria = Platform::programDataFolder(id.NomeDaEmpresa, NomeDaPastaTemporaria);
    Ini = std::make_unique<TSettings>(PastaTemporaria + QStringLiteral("Config.ini"));

    // the web server's host is a setting: no host, no addresses
    const QString web = Ini->webBaseUrl();
    // With no host configured, both addresses stay empty rather than becoming relative paths.
    PaginaDeSuporte = web.isEmpty() ? QString() : web + QStringLiteral("/Portal");
    DiretorioAnexos = web.isEmpty() ? QString() : web + QStringLiteral("/ArquivosAnexados/");

    Servidor = Ini->servidorPadrao();
    DataBase = Ini->databasePadrao();
    CriaCatalogoDemo = Ini->primeiraExecucao();
}

TGeral::~TGeral()
{
    // Closes a loading overlay left open at exit. LCarregando is a QPointer, so it is already null
    // if the overlay was deleted elsewhere.
    if (LCarregando)
        LCarregando->close();
}

void TGeral::DefineConexao(const TConexao *c)
{
    if (!c) {
        Conexao = nullptr;
        return;
    }
    // Copies the entry so that Conexao never points into the login window's own list. Servidor and
    // DataBase are updated too, so the next ConectaBD uses this connection.
    m_conexao = *c;
    Conexao = &m_conexao;
    Servidor = c->Servidor;
    DataBase = c->Database;
}

QString TGeral::TituloComVersao() const { return applicationTitle() + QStringLiteral(" - Versão ") + Versao; }

// ---------- messages ----------

int TGeral::MSG_OK(const QString &Texto, bool IconeDeErro)
{
    // Every box takes the application title as its caption. The button result from the dialog seam
    // is returned as it is.
    return Dialogos().messageBox(Texto, applicationTitle(), IconeDeErro ? TIconeMsg::Erro : TIconeMsg::Informacao, TBotoesMsg::OK);
}

int TGeral::MSG_SIM_NAO(const QString &Texto)
{
    return Dialogos().messageBox(Texto, applicationTitle(), TIconeMsg::Pergunta, TBotoesMsg::SimNao);
}

void TGeral::ShowMessage(const QString &Texto)
{
    Dialogos().messageBox(Texto, applicationTitle(), TIconeMsg::Nenhum, TBotoesMsg::OK);
}

void TGeral::MSG_Carregando(const QString &PStr)
{
    // an overlay left open by an unpaired call would cover the program for good: close it
    if (LCarregando)
        LCarregando->close();
    // The new overlay replaces the one just closed. The old pointer is simply overwritten, and
    // only CarregandoFechar sets it back to null.
    auto *frm = new TfrmCarregando(PStr);
    LCarregando = frm;
    frm->mostra();
}

void TGeral::CarregandoFechar()
{
    if (LCarregando) {
        LCarregando->close();
        LCarregando = nullptr;
    }
}

bool TGeral::SelectDirectory(const QString &Title, const QString &Root, QString &Dir)
{
    const QString chosen = Dialogos().folder(Title, Root);
    if (chosen.isEmpty())
        return false;
    // Dir is only assigned when a folder was chosen, so a cancelled dialog leaves the caller's
    // value as it was.
    Dir = QDir::toNativeSeparators(chosen);
    return true;
}

// QUrl::fromUserInput turns text without a scheme into a web URL and a local path into a file URL
// before it is opened.
bool TGeral::AbreEndereco(const QString &url) { return Dialogos().openUrl(QUrl::fromUserInput(url)); }

bool TGeral::ExecutaPrograma(const QString &programa, const QStringList &argumentos)
{
    return Dialogos().startProcess(programa, argumentos);
}

bool TGeral::AcertaRelogio(const QDateTime &dataHora) { return Dialogos().setSystemClock(dataHora); }

void TGeral::EncerraPrograma() { TApplication::terminate(); }

// ---------- windows and folders ----------

void TGeral::trazParaFrente(QMdiSubWindow *sub)
{
    // A hidden child is shown before showNormal, which restores a minimized or maximized window.
    // setActiveSubWindow then gives it focus within its MDI area.
    if (QWidget *w = sub->widget(); w && !w->isVisible())
        w->show();
    sub->showNormal();
    sub->raise();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
}

QString TGeral::DiretorioAplicacao() { return Platform::applicationFolder(); }

QString TGeral::RetornaPastaEspecialDoWindows(int folder) { return Platform::shellFolder(folder); }

bool TGeral::LeNumeroDeVersao(const QString &texto, QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4)
{
    const QStringList parts = texto.trimmed().split(u'.');
    if (parts.size() != 4)
        return false;
    QString out[4];
    for (int i = 0; i < 4; ++i) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(parts[i]).hasMatch())
            return false;
        const int v = parts[i].toInt();
        if (v > 65535)
            return false;
        out[i] = QString::number(v);
    }
    // All four outputs are assigned together only after every part has passed, so on a refusal the
    // caller's values stay as they were.
    Versao1 = out[0];
    Versao2 = out[1];
    Versao3 = out[2];
    Versao4 = out[3];
    return true;
}

bool TGeral::NumeroDeVersaoDoSistema(QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4)
{
    return LeNumeroDeVersao(Platform::fileVersionText(), Versao1, Versao2, Versao3, Versao4);
}

// ---------- database ----------

bool TGeral::ConectaBD(QString &Erro)
{
    Erro.clear();
    // The data module's connection is used when it exists, and otherwise the default one.
    // SelecionaOperacoes makes the same choice.
    TADOConnection *conn = DM ? DM->ADOConnection1 : TADOConnection::defaultConnection();
    if (!conn) {
        Erro = QStringLiteral("Nenhuma conexão com o banco de dados foi criada.");
        return false;
    }
    ConnectionParams p;
    p.appName = nmSistema;
    p.database = DataBase;
    p.server = Servidor;
    p.login = Ini->bancoLogin();
    p.password = Ini->bancoSenha();
    p.loginTimeoutSeconds = Ini->bancoTempoLimite();
    p.sslMode = Ini->bancoModoSSL();
    p.dataFolder = PastaTemporaria;
    // a catalogue that is missing later is an error, never a new demo catalogue
    p.create = CriaCatalogoDemo;
    try {
        // Closing first makes the new parameters take effect even when the connection is already
        // open.
        conn->close();
        conn->open(p);
    } catch (const DbError &e) {
        Erro = e.message();
    } catch (const std::exception &e) {
        Erro = QString::fromUtf8(e.what());
    }
    // The result comes from the connection state, not from Erro, so a failed open returns false
    // with the message already captured. Exceptions of any other type still reach the caller.
    return conn->isOpen();
}

void TGeral::PreparaQueryRapida(TQuery &Qry)
{
    // TQuery already reads forward only, without a client copy of the rows and without
    // touching any control: nothing else to prepare.
    Q_UNUSED(Qry);
}

QVariant TGeral::Volte(const QString &Comando, const QString &Campo) { return Volte(Comando, Campo, SqlParams()); }

QVariant TGeral::Volte(const QString &Comando, const QString &Campo, const SqlParams &Params)
{
    TQuery q(Comando);
    PreparaQueryRapida(q);
    Params.applyTo(q);
    q.open();
    // The field is looked up before its value is read, so a misspelt column name raises an error
    // even on an empty result.
    const TField f = q.field(Campo);   // a missing column is an error even without rows
    // A NULL column comes back as VarNull (SQL NULL), not as an invalid QVariant.
    const QVariant v = f.isNull() ? VarNull() : f.value();
    q.close();
    return v;
}

QVariant TGeral::Volte(const QString &Comando, const QString &Campo, const QVariant &Default)
{
    return Volte(Comando, Campo, SqlParams(), Default);
}

QVariant TGeral::Volte(const QString &Comando, const QString &Campo, const SqlParams &Params, const QVariant &Default)
{
    const QVariant v = Volte(Comando, Campo, Params);
    // Only a null result is replaced: a real 0 or an empty string is returned as it is, not the
    // Default.
    return v.isNull() ? Default : v;
}

QDateTime TGeral::DataServidor()
{
    // The time is taken from the database server, not from the workstation clock.
    TQuery q(QStringLiteral("Select GetDate() Data"));
    PreparaQueryRapida(q);
    q.open();
    const QDateTime dt = q.field(QStringLiteral("Data")).asDateTime();
    q.close();
    return dt;
}

// ---------- values ----------

QVariant TGeral::IIF(bool Condicao, const QVariant &RetornoTrue, const QVariant &RetornoFalse)
{
    // Both arguments are evaluated by the caller before this runs, so this is not a short-circuit
    // choice between them.
    return Condicao ? RetornoTrue : RetornoFalse;
}

// Only a null value is replaced; 0 and empty strings pass through.
QVariant TGeral::ISNULL(const QVariant &Expressao, const QVariant &Default) { return Expressao.isNull() ? Default : Expressao; }

// Maps "empty" values to SQL NULL: 0 becomes VarNull and 5 stays 5; "  abc\t" becomes "abc" and "
// " becomes VarNull. Any other type, such as a date or a bool, becomes an invalid QVariant, which
// is sent as NULL all the same.
QVariant TGeral::RetornaNulo(const QVariant &Valor)
{
    if (Valor.isNull())
        return QVariant();
    switch (Valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // integers read from the database arrive as 64-bit values: they are integers all the same
        return Valor.toLongLong() == 0 ? VarNull() : Valor;
    case QMetaType::Double:
    case QMetaType::Float:
        return Valor.toDouble() == 0.0 ? VarNull() : Valor;
    case QMetaType::QString: {
        const QString s = Valor.toString();
        int b = 0, e = s.size();
        // Characters up to 0x20 are trimmed: the space plus the control characters, tabs and line
        // breaks among them.
        while (b < e && s.at(b).unicode() <= 0x20)
            ++b;
        while (e > b && s.at(e - 1).unicode() <= 0x20)
            --e;
        return b == e ? VarNull() : QVariant(s.mid(b, e - b));
    }
    default:
        return QVariant();
    }
}

// ---------- texts ----------

QString TGeral::RetornaNumeros(const QString &Texto)
{
    // Keeps only the ASCII digits 0 to 9, so "123.456.789-09" gives "12345678909".
    QString out;
    for (QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// Pads to Qtd and then cuts to Qtd, always keeping the left part. Example: ("42", 5, '0', false)
// gives "00042", ("abcdef", 3, ...) gives "abc", and Qtd <= 0 gives "".
QString TGeral::CompletaString(const QString &texto, int Qtd, QChar Caractere, bool Direita)
{
    if (Qtd <= 0)
        return QString();
    QString s = texto;
    if (s.size() < Qtd) {
        const QString pad(Qtd - s.size(), Caractere);
        s = Direita ? s + pad : pad + s;
    }
    return s.left(Qtd);
}

QDateTime TGeral::LeDataHoraLocal(const QString &texto) { return LeDataHoraBR(texto); }

QString TGeral::FormataData(const QString &Data, int Dias)
{
    const QDateTime dt = LeDataHoraLocal(Data);
    if (!dt.isValid())
        throw ConvertError(QStringLiteral("'%1' não é uma data válida.").arg(Data));
    // Any time part is dropped. Dias may be negative, and month and year roll over through
    // QDate::addDays.
    return dt.date().addDays(Dias).toString(QStringLiteral("yyyy-MM-dd"));
}

QString TGeral::TrocaCaracterEspecial(const QString &Texto, bool SubstituirCaracteresEspeciais)
{
    struct Troca {
        const char16_t *de;
        const char16_t *para;
    };
    static const Troca letras[] = {
        {u"á", u"a"}, {u"à", u"a"}, {u"ã", u"a"}, {u"â", u"a"}, {u"ä", u"a"},
        {u"Á", u"A"}, {u"À", u"A"}, {u"Ã", u"A"}, {u"Â", u"A"}, {u"Ä", u"A"},
        {u"é", u"e"}, {u"è", u"e"}, {u"ê", u"e"},
        {u"Ê", u"E"}, {u"É", u"E"}, {u"È", u"E"},
        {u"í", u"i"}, {u"ì", u"i"},
        {u"Í", u"I"}, {u"Ì", u"I"},
        {u"ó", u"o"}, {u"ò", u"o"}, {u"ö", u"o"}, {u"õ", u"o"}, {u"ô", u"o"},
        {u"Ó", u"O"}, {u"Ò", u"O"}, {u"Ö", u"O"}, {u"Õ", u"O"}, {u"Ô", u"O"},
        {u"ú", u"u"}, {u"ù", u"u"}, {u"ü", u"u"}, {u"Ú", u"u"}, {u"Ù", u"u"}, {u"Ü", u"u"},
        {u"ç", u"c"}, {u"Ç", u"C"},
        {u"ñ", u"n"}, {u"Ñ", u"N"},
        {u"ª", u"a"}, {u"º", u"o"}, {u"ï", u"i"},
    };
    // 48 entries; "*" and "¨" stand twice, as they always have
    static const char16_t *const especiais[] = {
        u"<", u">", u"!", u"@", u"#", u"$", u"%", u"¨", u"&", u"*", u"(", u")", u"+", u"=", u"{", u"}",
        u"[", u"]", u"?", u";", u":", u",", u"|", u"*", u"\"", u"~", u"^", u"´", u"`", u"¨",
        u"æ", u"Æ", u"ø", u"£", u"Ø", u"ƒ", u"ª", u"º", u"¿", u"®", u"½", u"¼", u"ß", u"µ", u"þ", u"ý", u"Ý",
        u" ",
    };
    // The letters are replaced first, so an accented letter becomes plain before the symbol pass
    // could touch it. Each entry is one pass over the whole text. Example with the flag set: "São
    // Paulo!" becomes "Sao_Paulo_".
    QString s = Texto;
    for (const Troca &t : letras)
        s.replace(QString::fromUtf16(t.de), QString::fromUtf16(t.para));
    if (SubstituirCaracteresEspeciais)
        for (const char16_t *c : especiais)
            s.replace(QString::fromUtf16(c), QStringLiteral("_"));
    return s;
}

// ---------- pick lists ----------

namespace {
// Column positions looked up once (a missing column raises, naming it).
struct Colunas {
    int chave = -1;
    int texto = -1;
    void resolve(const TQuery &q, const QString &campoChave, const QString &campoTexto)
    {
        // The columns are resolved once, on the first row. The caller runs this inside its row
        // loop, so an empty result never checks the column names.
        if (chave >= 0)
            return;
        texto = q.fieldIndex(campoTexto);
        if (texto < 0)
            q.field(campoTexto);   // throws the standard message
        chave = q.fieldIndex(campoChave);
        if (chave < 0)
            q.field(campoChave);
    }
};

void preencheLista(const QString &CampoChave, const QString &CampoTexto, QListWidget *lista, TQuery &QRY, bool limpa,
                   bool checavel, bool FecharQuery)
{
    // An already open query is read from its current row to the end without being rewound. Unless
    // FecharQuery is set, it is left at the end.
    if (!QRY.active())
        QRY.open();
    // Blocks the list's signals while filling, so the filling does not emit them as if they were
    // user changes.
    const QSignalBlocker block(lista);
    if (limpa)
        lista->clear();
    Colunas c;
    while (!QRY.eof()) {
        c.resolve(QRY, CampoChave, CampoTexto);
        auto *item = new QListWidgetItem(QRY.field(c.texto).asString().trimmed());
        // The key is stored as an int, so a key column must fit in an int. This is the value that
        // ChavesClb and RetornaValoresCheckList read back.
        item->setData(Qt::UserRole, int(QRY.field(c.chave).asInteger()));
        if (checavel) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        lista->addItem(item);
        QRY.next();
    }
    if (FecharQuery)
        QRY.close();
}
}

void TGeral::MontaCbb(const QString &TextoPadrao, const QString &CampoChave, const QString &CampoTexto, QComboBox *CBB,
                      TQuery &QRY, bool FecharQuery)
{
    if (!QRY.active())
        QRY.open();
    // filling is not a choice of the user: no change signals (use `activated` for those)
    const QSignalBlocker block(CBB);
    CBB->clear();
    if (!TextoPadrao.isEmpty())
        CBB->addItem(TextoPadrao, 0);
    Colunas c;
    while (!QRY.eof()) {
        c.resolve(QRY, CampoChave, CampoTexto);
        CBB->addItem(QRY.field(c.texto).asString().trimmed(), int(QRY.field(c.chave).asInteger()));
        QRY.next();
    }
    // The first entry is selected after every fill, or no entry (-1) when nothing was added.
    CBB->setCurrentIndex(CBB->count() > 0 ? 0 : -1);
    if (FecharQuery)
        QRY.close();
}

void TGeral::MontaClb(const QString &CampoChave, const QString &CampoTexto, QListWidget *CLB, TQuery &QRY,
                      bool LimpaCheckListAntesAdicionar, bool FecharQuery)
{
    preencheLista(CampoChave, CampoTexto, CLB, QRY, LimpaCheckListAntesAdicionar, true, FecharQuery);
}

void TGeral::MontaListBox(const QString &CampoChave, const QString &CampoTexto, QListWidget *LSB, TQuery &QRY, bool FecharQuery)
{
    preencheLista(CampoChave, CampoTexto, LSB, QRY, true, false, FecharQuery);
}

// Returns -1 when nothing is selected, which CbbChaveStr turns into "-1".
int TGeral::CbbChave(const QComboBox *CBB)
{
    const int i = CBB->currentIndex();
    if (i < 0)
        return -1;
    return CBB->itemData(i, Qt::UserRole).toInt();
}

QString TGeral::CbbChaveStr(const QComboBox *CBB) { return QString::number(CbbChave(CBB)); }

// Returns the first entry with that key. When no entry matches it returns 0, the first entry (the
// default text when there is one), and not -1.
int TGeral::RetornaIndexComboBox(const QComboBox *CBB, int ItemID)
{
    for (int i = 0; i < CBB->count(); ++i)
        if (CBB->itemData(i, Qt::UserRole).toInt() == ItemID)
            return i;
    return 0;
}

// Checked keys in list order, for example "3, 7", or "" when none is checked.
QString TGeral::ChavesClb(const QListWidget *CLB)
{
    QStringList keys;
    for (int i = 0; i < CLB->count(); ++i)
        if (CLB->item(i)->checkState() == Qt::Checked)
            keys << QString::number(CLB->item(i)->data(Qt::UserRole).toInt());
    return keys.join(QStringLiteral(", "));
}

QStringList TGeral::RetornaValoresCheckList(const QListWidget *clb, int Indice)
{
    QStringList keys, texts, quoted;
    // A negative Indice counts as 0, and entries before Indice are skipped. Example: "Caixa" (key
    // 1, checked), "Pé d'água" (key 2, checked), "Sal" (key 3, unchecked) give "1, 2", "Caixa, Pé
    // d'água", "0", "'Caixa', 'Pé d''água'".
    for (int i = qMax(0, Indice); i < clb->count(); ++i) {
        const QListWidgetItem *item = clb->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        keys << QString::number(item->data(Qt::UserRole).toInt());
        texts << item->text();
        // the list goes into SQL text: a quote inside a name must not end the literal
        quoted << u'\'' + QString(item->text()).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    const int n = keys.size();
    return {keys.join(QStringLiteral(", ")), texts.join(QStringLiteral(", ")),
            (n == 0 || n == clb->count()) ? QStringLiteral("1") : QStringLiteral("0"), quoted.join(QStringLiteral(", "))};
}

// ---------- login and permissions ----------

bool TGeral::Fazer_Login(const QString &Login, const QString &Senha) { return Sessao::Fazer_Login(*this, Login, Senha); }

// Passes the services object itself, so the session code works on its fields directly.
bool TGeral::AlteraSenha(QString &SenhaRetorno) { return Sessao::AlteraSenha(*this, SenhaRetorno); }

// Hands the current user and both lists to the permissions module, using the same connection
// choice as ConectaBD.
void TGeral::SelecionaOperacoes()
{
    ::Permissoes::SelecionaOperacoes(DM ? DM->ADOConnection1 : TADOConnection::defaultConnection(), idUsuario, Permissoes, Negacoes);
}

void TGeral::DesabilitaOperacoes(QWidget *Form) { ::Permissoes::DesabilitaOperacoes(Form, idUsuario, Permissoes, Negacoes); }

// ---------- validation and grid columns ----------

bool TGeral::ValidaData(const QString &Data, bool DataObrigatoria) { return ::ValidaData(Data, DataObrigatoria); }
// The :: prefix is needed: inside the class the member of the same name would hide the free
// function and call itself.
bool TGeral::ValidaHora(const QString &Hora, bool HoraObrigatoria) { return ::ValidaHora(Hora, HoraObrigatoria); }
bool TGeral::ValidaCPF(const QString &cpf) { return ::ValidaCPF(cpf); }
bool TGeral::ValidaCNPJ(const QString &cnpj) { return ::ValidaCNPJ(cnpj); }

// Both overloads forward to the free functions: one takes the format as the enum, the other as a
// plain number.
void TGeral::AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, TFormatoColunaDbGrid Formato)
{
    ::AdicionaColuna(Campo, Titulo, Tamanho, Grid, Formato);
}

void TGeral::AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, int TipoFormato)
{
    ::AdicionaColuna(Campo, Titulo, Tamanho, Grid, TipoFormato);
}
