/*
 * Fills the documents area with demo rows and writes matching sample files to disk. fillDemo seeds
 * the destination, subject, status and equipment registries with fixed ids. It then creates one
 * requester (person, user, visibility, group, payroll employee and career) and six protocols,
 * followed by their history lines and four attachments whose table rows and files share one stored
 * name. zipDemo, pdfDemo and jpegDemo build the attachment contents in memory, and grava writes
 * them only when the catalogue is a local file, skipping any file that already exists.
 */
#include "centraldb/DbError.h"
#include "centraldb/DemoRows.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/documents/DocumentsDemoFoto.h"
#include "centraldb/documents/DocumentsInternal.h"
#include "centraldb/shell/ShellData.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

// Demo rows of the documents area: destinations and subjects, both status tables, equipment, and
// a requester of his own (rafael, password 1234) whose protocols stand in every state the inbox
// and the protocol window show. The sample files (PNG, JPEG, PDF, ZIP) go into the local store
// beside an embedded catalogue, under the prefixes the windows read ("protocolo/" and the cloud
// browser's "varnelo-veiculo/").
namespace Documents {

namespace {

QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {}) { return Schema::demoExec(db, sql, values); }

// Builds a ProcContext over an empty parameter map only to reach the dialect's insertReturningKey.
// That call runs the INSERT and returns the generated key, which later rows link to: the person
// id, the employee id and each protocol id.
qint64 insertKey(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QMap<QString, QVariant> none;
    ProcContext ctx(db, &none);
    return ProcKit::dialect(db).insertReturningKey(ctx, sql, values, QString());
}

// Returns storage text for the server's current date shifted by dias days, at hora:minuto. For
// example, quando(-20, 10, 15) is 10:15 twenty days before today. Only the date part of now is
// kept, so the time of day the demo runs does not move the stamps.
QString quando(int dias, int hora, int minuto)
{
    const QDateTime agora = ServerClock::now();
    return ServerClock::toStorage(QDateTime(agora.date().addDays(dias), QTime(hora, minuto)));
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320 that ZIP headers carry. It starts from
// all ones, folds in each byte over eight shifts and inverts the result at the end.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only after a one bit is shifted out, with no branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The size text the windows write ("1,5 KB").
QString tamanho(qint64 bytes)
{
    // Sizes up to and including 1024 are written in bytes. Above that, the size is in KB with at
    // most two decimals, trailing zeros and a bare point removed, and a comma as separator. For
    // example, 1536 gives 1.50, then 1.5, then "1,5 KB"; 2048 gives 2.00, then 2., then "2 KB".
    if (bytes <= 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    QString t = QString::number(bytes / 1024.0, 'f', 2);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t.replace(u'.', u',') + QStringLiteral(" KB");
}

// ZIP fields are little-endian, low byte first. le32 writes the low 16 bits and then the high 16
// bits through le16.
void le16(QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void le32(QByteArray &b, quint32 v) { le16(b, quint16(v & 0xFFFF)), le16(b, quint16(v >> 16)); }

}

// A ZIP archive holding one text file, stored without compression.
QByteArray zipDemo(const QString &nome, const QByteArray &conteudo)
{
    // The layout is: local file header, name, data, one central directory entry, then the
    // end-of-central-directory record. The data is stored uncompressed, so both size fields are
    // conteudo.size() and the CRC covers the raw bytes.
    const QByteArray n = nome.toUtf8();
    const quint32 crc = crc32(conteudo);
    QByteArray z;
    // Local file header signature. It is followed by version needed (10), flags with bit 11 set so
    // readers take the name as UTF-8, method 0 (stored), then the modification time and date.
    le32(z, 0x04034b50);
    le16(z, 10), le16(z, 0x0800), le16(z, 0), le16(z, 0), le16(z, 0x21);
    le32(z, crc), le32(z, quint32(conteudo.size())), le32(z, quint32(conteudo.size()));
    // Name length, then extra-field length 0, so the data follows the name directly.
    le16(z, quint16(n.size())), le16(z, 0);
    z += n + conteudo;
    // Records where the central directory starts, before it is written, because the end record
    // needs this offset.
    const quint32 central = quint32(z.size());
    // The central entry repeats the local header's version, flags, method, time, date, CRC and
    // sizes, and adds version made by (20) in front.
    le32(z, 0x02014b50);
    le16(z, 20), le16(z, 10), le16(z, 0x0800), le16(z, 0), le16(z, 0), le16(z, 0x21);
    le32(z, crc), le32(z, quint32(conteudo.size())), le32(z, quint32(conteudo.size()));
    // Name length, then zero for extra length, comment length, disk number and internal
    // attributes.
    le16(z, quint16(n.size())), le16(z, 0), le16(z, 0), le16(z, 0), le16(z, 0);
    // External attributes 0 and a local header offset of 0, since the single entry begins the
    // archive.
    le32(z, 0), le32(z, 0);
    z += n;
    // Byte length of the central directory, from its start offset to the current end.
    const quint32 tamanhoCentral = quint32(z.size()) - central;
    le32(z, 0x06054b50);
    // Both disk numbers are 0, and the directory holds one entry on this disk and one in total.
    // The directory size, its offset and a zero comment length follow.
    le16(z, 0), le16(z, 0), le16(z, 1), le16(z, 1);
    le32(z, tamanhoCentral), le32(z, central), le16(z, 0);
    return z;
}

// A PDF of `paginas` A4 pages, each with its title line (ASCII) and page number.
QByteArray pdfDemo(const QString &titulo, int paginas)
{
    QList<QByteArray> objetos;
    QByteArray kids;
    // Object numbers are list position plus one, so the three fixed objects are 1 to 3. Page i is
    // object 4 + 2i and its content stream is 5 + 2i. For two pages, the kids are "4 0 R 6 0 R"
    // and the file has seven objects.
    const int primeira = 4;   // 1 catalogue, 2 pages, 3 font; then page and content pairs
    for (int i = 0; i < paginas; ++i)
        kids += QByteArray::number(primeira + 2 * i) + " 0 R ";
    objetos << "<< /Type /Catalog /Pages 2 0 R >>";
    objetos << "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(paginas) + " >>";
    objetos << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    QByteArray texto = titulo.toLatin1();
    // Backslashes are escaped before parentheses, so the backslashes added for ( and ) are not
    // doubled again.
    texto.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    for (int i = 0; i < paginas; ++i) {
        // Each page paints a light-blue band and writes the title in 28-point Helvetica over it,
        // with "Pagina n de m" in 14 point below. /Length is taken from conteudo.size(), so it
        // matches the stream's bytes.
        const QByteArray conteudo = "0.85 0.9 1 rg 40 700 515 100 re f 0 0 0 rg BT /F1 28 Tf 60 740 Td (" + texto + ") Tj ET "
                                    "BT /F1 14 Tf 60 680 Td (Pagina " + QByteArray::number(i + 1) + " de " + QByteArray::number(paginas) + ") Tj ET";
        // A MediaBox of 595 by 842 points is the A4 size.
        objetos << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents "
                       + QByteArray::number(primeira + 2 * i + 1) + " 0 R >>";
        objetos << "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> posicoes;
    // Each offset is recorded before its object is appended, so it points at that object's "n 0
    // obj" line.
    for (int i = 0; i < objetos.size(); ++i) {
        posicoes << int(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const int xref = int(pdf.size());
    // Entry 0 is the free-list head with generation 65535, so the table counts one entry more than
    // there are objects.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (int p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    // /Size matches the xref count and /Root names object 1, the catalogue. startxref is the byte
    // offset captured just before the table was written.
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray jpegDemo() { return QByteArray(reinterpret_cast<const char *>(kFotoDemo), int(kFotoDemoTamanho)); }

namespace {

// The local store beside an embedded catalogue file ("<folder>/Armazenamento/quorvel-bucket/");
// empty on a server, whose workstations keep their files elsewhere.
QString pastaDoArmazenamento(const QSqlDatabase &db)
{
    // A relative or nonexistent database name yields an empty folder, and grava then writes
    // nothing.
    const QFileInfo arquivo(db.databaseName());
    if (!arquivo.isAbsolute() || !arquivo.exists())
        return QString();
    return arquivo.dir().filePath(QStringLiteral("Armazenamento/quorvel-bucket"));
}

void grava(const QString &pasta, const QString &chave, const QByteArray &bytes)
{
    if (pasta.isEmpty())
        return;
    const QString caminho = QDir(pasta).filePath(chave);
    // Creates the subfolders in the key, such as protocolo/, before the file is opened.
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    // An existing file is left untouched, so running the filler again keeps the first copy. If the
    // file cannot be opened, no bytes are written and no error is reported.
    if (f.exists())
        return;
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

}

void fillDemo(QSqlDatabase &db)
{
    // The ids are explicit because later rows point to them by number: subjects to destinations,
    // and protocols to subjects and both status tables. proStatusProducao skips some numbers, so
    // any producao value used below must be one of the ids listed here.
    run(db, QStringLiteral("INSERT INTO proDestino (idDestino, nmDestino) VALUES "
                           "(1, 'TECNOLOGIA DA INFORMAÇÃO'), (2, 'MANUTENÇÃO PREDIAL'), (3, 'USO INTERNO DO ATENDIMENTO'),"
                           " (4, 'RECURSOS HUMANOS'), (5, 'COMPRAS')"));
    run(db, QStringLiteral("INSERT INTO proAssuntoDestino (idAssunto, dsAssunto, idDestino) VALUES "
                           "(1, 'Computador não liga', 1), (2, 'Instalação de programa', 1), (3, 'Impressora', 1), (4, 'Acesso ao sistema', 1),"
                           " (5, 'Elétrica', 2), (6, 'Ar-condicionado', 2), (7, 'Hidráulica', 2), (8, 'Triagem', 3),"
                           " (9, 'Férias', 4), (10, 'Declarações', 4), (11, 'Cotação de material', 5)"));
    run(db, QStringLiteral("INSERT INTO proStatusSolicitacao (idStatusSolicitacao, nmStatusSolicitacao) VALUES "
                           "(1, 'NOVA'), (2, 'EM ANÁLISE'), (3, 'REJEITADA'), (4, 'APROVADA')"));
    run(db, QStringLiteral("INSERT INTO proStatusProducao (idStatusProducao, nmStatusProducao) VALUES "
                           "(1, 'ABERTA'), (2, 'EM ATENDIMENTO'), (3, 'AGUARDANDO PEÇAS'), (5, 'ENCERRADA'),"
                           " (6, 'CONCLUÍDA - AGUARDANDO APROVAÇÃO'), (11, 'CONCLUÍDA')"));
    run(db, QStringLiteral("INSERT INTO proEquipamento (idEquipamento, nnTombamentoGVX, nmMarca, dsModelo, dsEquipamento, idTipoEquipamento) VALUES "
                           "(1, 10452, 'DELL', 'OPTIPLEX 3080', 'COMPUTADOR DE MESA', 1),"
                           " (2, 10873, 'HP', 'LASERJET M428', 'IMPRESSORA MULTIFUNCIONAL', 2),"
                           " (3, 11020, 'LG', '24MK430H', 'MONITOR 24 POLEGADAS', 3)"));

    // the demo requester: an employee of FILIAL CENTRO without a timetable
    const qint64 rafael = insertKey(db, QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, dsEmail, cdTelefones, cdFoneSMS, flPessoaFisica, dtCadastro) VALUES (?, ?, ?, ?, 1, ?)"),
                                    {QStringLiteral("RAFAEL MENDES COSTA"), QStringLiteral("rafael@moranzel.com.br"), QStringLiteral("(11) 3333-0007"),
                                     QStringLiteral("(11) 98888-0007"), quando(-300, 9, 0)});
    // The employee row below makes the same cpfComDigitos call, so the person and the employee
    // carry the same CPF.
    run(db, QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (?, ?)"), {rafael, ShellDb::cpfComDigitos(QStringLiteral("321654987"))});
    // The password is stored as the lowercase hex MD5 digest of its text.
    const QByteArray senha = QCryptographicHash::hash("1234", QCryptographicHash::Md5).toHex();
    // The user row reuses the person's key, sits in filial 2 and department 4, and has
    // flBurlaLimiteHorarioExpediente and flResponsavelPatrimonio set to 0.
    run(db, QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, idDepartamento, flBurlaLimiteHorarioExpediente, flResponsavelPatrimonio, dtCadastro)"
                           " VALUES (?, 'rafael', ?, 2, 4, 0, 0, ?)"),
        {rafael, QString::fromLatin1(senha), quando(-300, 9, 0)});
    run(db, QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (?, 2)"), {rafael});
    run(db, QStringLiteral("INSERT INTO segVisibilidadeEmpresa (idUsuario, idEmpresa) VALUES (?, 1)"), {rafael});
    run(db, QStringLiteral("INSERT INTO SegUsuarioGrupo (idPessoa, idGrupo) VALUES (?, 2)"), {rafael});
    // The employee has idHorarioDeTrabalho NULL. The career that follows starts 800 days ago, has
    // no end date and sets flExigeHorarioExpediente to 0.
    const qint64 funcionario = insertKey(db, QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, cpf, cdMatriculaDp, idUsuario, idHorarioDeTrabalho, dtAdmissao)"
                                                            " VALUES (?, ?, '1900', ?, NULL, ?)"),
                                         {QStringLiteral("RAFAEL MENDES COSTA"), ShellDb::cpfComDigitos(QStringLiteral("321654987")), rafael, quando(-800, 0, 0)});
    run(db, QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idCargoNivel, idFilial, dtInicio, dtFim, flExigeHorarioExpediente)"
                           " VALUES (?, 4, 6, 2, ?, NULL, 0)"),
        {funcionario, quando(-800, 0, 0)});

    // his protocols, one in each state the windows show
    struct Protocolo {
        // assunto is a subject id, and solicitacao and producao are ids from the two status
        // tables. dias is the day offset passed to quando.
        int numero, dias, assunto, solicitacao, producao;
        const char *titulo, *texto;
    };
    const Protocolo protocolos[] = {
        {1, -20, 3, 4, 5, "Impressora sem toner", "A impressora do setor está sem toner desde segunda-feira."},
        {2, -12, 6, 1, 6, "Ar-condicionado da sala 2", "O ar-condicionado da sala 2 está pingando sobre as mesas."},
        {3, -9, 4, 3, 1, "Acesso ao módulo de frota", "Preciso de acesso ao módulo de frota para lançar despesas."},
        {4, -6, 1, 1, 11, "Computador reiniciando", "O computador da recepção reinicia sozinho várias vezes ao dia."},
        {5, -3, 11, 1, 2, "Cotação de cadeiras", "Cotação de seis cadeiras para a sala de reuniões."},
        {6, -1, 2, 1, 1, "Instalar leitor de PDF", "Instalar um leitor de PDF no computador do caixa."},
    };
    // ids keeps insertion order, so ids.at(k) is the key of protocols[k]. The history and
    // attachment lists index by this position, not by protocol number: index 1 is protocol 2.
    QList<qint64> ids;
    // A protocol with production status 1 gets a NULL nmResponsavel. Every protocol is dated at
    // 10:15 on its day offset.
    for (const Protocolo &p : protocolos)
        ids << insertKey(db, QStringLiteral("INSERT INTO proProtocolo (nnProtocolo, dtProtocolo, dsTitulo, dsEmail, dsTelefone, dsSolicitacao, idSolicitante, idFilial,"
                                            " idStatusSolicitacao, idStatusProducao, nmResponsavel, idAssunto, flRejeicaoLida) VALUES (?, ?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, 0)"),
                         {p.numero, quando(p.dias, 10, 15), QString::fromUtf8(p.titulo), QStringLiteral("rafael@moranzel.com.br"),
                          QStringLiteral("(11) 98888-0007"), QString::fromUtf8(p.texto), rafael, p.solicitacao, p.producao,
                          p.producao == 1 ? QVariant() : QVariant(QStringLiteral("SUPORTE TÉCNICO")), p.assunto});
    // Sets the counter to the highest nnProtocolo inserted (6), so the next real protocol
    // continues from there. Update it whenever the list changes.
    run(db, QStringLiteral("UPDATE proNumeracaoProtocolo SET nnUltimo = 6 WHERE idNumeracao = 1"));

    struct Historico {
        // An equipamento of 0 is written as NULL; any other value is an id from the proEquipamento
        // rows above.
        int protocolo, dias, hora, equipamento;
        const char *texto;
    };
    const Historico historicos[] = {
        {0, -19, 9, 2, "Toner substituído."},
        {0, -18, 14, 0, "Protocolo aprovado."},
        {1, -11, 8, 0, "Técnico agendado para amanhã."},
        {1, -10, 16, 0, "Dreno desentupido e bandeja limpa."},
        {2, -8, 11, 0, "O acesso ao módulo de frota depende de autorização do gestor."},
        {3, -5, 10, 1, "Fonte do computador substituída."},
        {3, -4, 15, 3, "Monitor trocado por precaução."},
        {4, -2, 9, 0, "Aguardando a segunda cotação."},
    };
    // Each history line is by user 1, at minute 30 of its hour.
    for (const Historico &h : historicos)
        run(db, QStringLiteral("INSERT INTO proHistorico (dtHistorico, dsHistorico, idUsuario, idProtocolo, idEquipamento) VALUES (?, ?, 1, ?, ?)"),
            {quando(h.dias, h.hora, 30), QString::fromUtf8(h.texto), ids.at(h.protocolo), h.equipamento ? QVariant(h.equipamento) : QVariant()});

    // attachments and the sample files of the cloud browser
    const QString pasta = pastaDoArmazenamento(db);
    // The contents are built once and shared: the ZIP and JPEG go both to an attachment and to the
    // cloud browser folder.
    const QByteArray png = ShellDb::picture(400, 200, 0x2E7D32, 0xFFFFFF, QStringLiteral("AR SALA 2"));
    const QByteArray pdf = pdfDemo(QStringLiteral("Orcamento de cadeiras"), 2);
    const QByteArray zip = zipDemo(QStringLiteral("leia-me.txt"), "Arquivos de exemplo do Varnelo.\n");
    struct Anexo {
        int protocolo;
        const char *nome;
        const QByteArray *bytes;
    };
    // Declared before anexos, which stores its address.
    const QByteArray jpeg = jpegDemo();
    // Index 1 is the air-conditioning protocol and index 4 the chair quote. Each name already
    // carries its stamp-and-dash prefix and is used unchanged as nmArquivo and in the file key.
    const Anexo anexos[] = {
        {1, "250101101500-foto_ar_condicionado.png", &png},
        {1, "250101101501-foto_sala.jpg", &jpeg},
        {4, "250101101502-Orcamento_cadeiras.pdf", &pdf},
        {4, "250101101503-planilhas.zip", &zip},
    };
    for (const Anexo &a : anexos) {
        // dsTamanho is tamanho of the real byte count, so the row and the written file agree.
        run(db, QStringLiteral("INSERT INTO ProArquivoProtocolo (idProtocolo, nmArquivo, dsTamanho) VALUES (?, ?, ?)"),
            {ids.at(a.protocolo), QLatin1String(a.nome), tamanho(a.bytes->size())});
        grava(pasta, QStringLiteral("protocolo/") + QLatin1String(a.nome), *a.bytes);
    }
    // Sample files for the cloud browser, one of each type. The PDF here has three pages.
    grava(pasta, QStringLiteral("varnelo-veiculo/demo-placa.png"), ShellDb::picture(640, 320, 0x1F3A5F, 0xFFFFFF, QStringLiteral("ABC-1D23")));
    grava(pasta, QStringLiteral("varnelo-veiculo/demo-foto.jpg"), jpeg);
    grava(pasta, QStringLiteral("varnelo-veiculo/demo-documento.pdf"), pdfDemo(QStringLiteral("Documento do veiculo"), 3));
    grava(pasta, QStringLiteral("varnelo-veiculo/demo-arquivos.zip"), zip);
}

}
