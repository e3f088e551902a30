/*
 * Checks, one after another, what the station needs to issue an NFC-e, and stops at the first
 * problem. ProblemaNFCe reads the settings through a callback and the company from a map, and
 * pairs each message with the key to focus and the sub-page it is on. It relies on
 * LeCertificadoArquivo, which reports by exception, and on ProblemaPastaSchemas, which reports by
 * a non-empty text. Nothing is stored between calls, so each call reads the certificate file and
 * the schema folder again.
 */
#include "uValidaNFCe.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "VURuCodigosFiscais.h"
#include "VURuUtilTexto.h"
#include "VURuDFeSSL.h"
#include "uCaminhos.h"
#include "uChavesConfiguracao.h"
#include "uFormatoBR.h"

namespace {

constexpr const char* kSchemasPrograma = "NFCe\\Schemas";

// Drops punctuation before a check of digits: "12.345-6" becomes "123456".
QString Digitos(const QString& s) {
  QString r;
  for (QChar c : s)
    if (c.isDigit()) r += c;
  return r;
}

}  // namespace

QString PastaSchemasConfigurada(const QString& configurada) {
  // A setting of blanks alone counts as empty and gives the default folder.
  const QString t = configurada.trimmed();
  return CaminhoPrograma(t.isEmpty() ? QString::fromLatin1(kSchemasPrograma) : t);
}

QString ProblemaPastaSchemas(const QString& pasta) {
  const QDir d(pasta);
  if (!d.exists())
    return QStringLiteral("A pasta dos arquivos XSD (Schemas) não foi encontrada: %1. Informe em Configurações, "
                          "\"Diretórios com os arquivos XSD(Schemas)\", a pasta dos schemas NF-e/NFC-e 4.00.")
        .arg(pasta);
  // One file stands for the whole set: a folder that holds nfe_v4.00.xsd passes, and the other
  // schemas are not looked at.
  if (!QFileInfo::exists(d.filePath(QStringLiteral("nfe_v4.00.xsd"))))
    return QStringLiteral("A pasta dos arquivos XSD (Schemas) %1 não contém os schemas NF-e/NFC-e 4.00 "
                          "(nfe_v4.00.xsd).")
        .arg(pasta);
  return {};
}

TCertificadoLido LeCertificadoArquivo(const QString& arquivo, const QString& senha) {
  if (arquivo.trimmed().isEmpty()) throw Exception("Nenhum certificado informado em \"Caminho\".");
  // A folder is refused too. With the path checked here, a failure further down concerns the
  // password or the content of the file.
  if (!QFileInfo(arquivo).isFile())
    throw Exception(("O arquivo do certificado não foi encontrado: " + arquivo + ".").toStdString());
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetArquivoPFX(arquivo.toStdString());
  // The password goes in as ANSI bytes: an accented letter has other bytes in UTF-8, and the
  // password would then not match.
  ssl.SetSenha(TextoParaBytesAnsi(senha.toStdString()));
  try {
    ssl.CarregarCertificado();
  } catch (const std::exception&) {
    // OpenSSL tells a wrong password and a damaged file apart only in English
    // codes; both mean the same to the user.
    throw Exception(("Não foi possível abrir o certificado " + arquivo +
                     ": a senha está incorreta ou o arquivo não é um certificado PKCS#12 (.pfx/.p12).")
                        .toStdString());
  }
  TCertificadoLido c;
  c.Titular = QString::fromStdString(ssl.CertRazaoSocial());
  // A certificate without a company name is shown by its whole subject, so the holder is not left
  // blank.
  if (c.Titular.isEmpty()) c.Titular = QString::fromStdString(ssl.CertSubjectName());
  c.CNPJ = QString::fromStdString(ssl.CertCNPJ());
  c.NumeroSerie = QString::fromStdString(ssl.CertNumeroSerie());
  // The platform's date: whole days since 30 December 1899.
  c.Validade = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(double(ssl.CertDataVenc()))));
  return c;
}

QString DescricaoCertificado(const TCertificadoLido& c) {
  return QStringLiteral("Titular: %1\nCNPJ: %2\nNúmero de série: %3\nValidade: %4")
      .arg(c.Titular, c.CNPJ, c.NumeroSerie, FormatoBR().FormataData(c.Validade));
}

std::optional<TProblemaNFCe> ProblemaNFCe(const std::function<QVariant(const char*)>& chave,
                                          const QVariantMap& empresa, const QDate& hoje) {
  // Reads a setting without outer blanks, so one holding just spaces counts as not filled in.
  auto texto = [&](const char* k) { return chave(k).toString().trimmed(); };
  QString uf = texto("CBNFCEUF");
  // The station's own choice wins and the state of the company's address is the fallback. The
  // state comes first because the check of the Inscrição Estadual below depends on it.
  if (uf.isEmpty()) uf = empresa.value("est_003").toString().trimmed();
  if (uf.isEmpty())
    return TProblemaNFCe{QStringLiteral("Informe a UF da empresa (cidade do endereço) ou \"Selecione UF de "
                                        "Destino:\" antes de ativar a NFC-e."),
                         QStringLiteral("CBNFCEUF"), spWebService};
  // "ISENTO" is refused in any letter case before the digits are checked. A column missing from
  // the map reads as empty text and is refused as well. The message quotes the value as typed,
  // while the check sees its digits only.
  const QString ie = empresa.value("emp_005").toString().trimmed();
  if (ie.isEmpty() || ie.toUpper() == QLatin1String("ISENTO") ||
      !InscEstadualValida(Digitos(ie).toStdString(), uf.toStdString()))
    return TProblemaNFCe{QStringLiteral("A Inscrição Estadual da empresa (\"%1\") não é válida para a UF %2: o "
                                        "emitente da NFC-e precisa da sua inscrição.")
                             .arg(ie, uf),
                         QStringLiteral("emp_005")};
  const QString cnpj = Digitos(empresa.value("emp_004").toString());
  if (!CNPJValido(cnpj.toStdString()))
    return TProblemaNFCe{QStringLiteral("O CNPJ da empresa (\"%1\") não é válido.").arg(empresa.value("emp_004").toString()),
                         QStringLiteral("emp_004")};
  // The stored value is the position of the choice, so only 0 and 1 name an environment.
  const int ambiente = chave("RGNFCETIPOAMB").toInt();
  if (ambiente != 0 && ambiente != 1)
    return TProblemaNFCe{QStringLiteral("Selecione o ambiente de destino da NFC-e (Produção ou Homologação)."),
                         QStringLiteral("RGNFCETIPOAMB"), spWebService};
  if (texto("EDNFCEIDTOKEN").isEmpty())
    return TProblemaNFCe{QStringLiteral("Informe o IdToken/IdCSC da NFC-e, fornecido pela SEFAZ."),
                         QStringLiteral("EDNFCEIDTOKEN"), spDadosNFCe};
  if (texto("EDNFCETOKEN").isEmpty())
    return TProblemaNFCe{QStringLiteral("Informe o Token/CSC da NFC-e, fornecido pela SEFAZ."),
                         QStringLiteral("EDNFCETOKEN"), spDadosNFCe};
  // toInt gives 0 for empty text and for text that is not a number, so these are refused together
  // with 0 and negative numbers.
  if (empresa.value("serie_nfce").toString().trimmed().toInt() <= 0)
    return TProblemaNFCe{QStringLiteral("Informe a série da NFC-e da empresa (de 1 a 999)."),
                         QStringLiteral("serie_nfce")};
  // A list left on "none" has no back end behind it: the first signature or
  // send would only answer that the operation is not supported.
  const struct {
    const char* chave;
    const char* caption;
    const char* escolha;
  } bibliotecas[] = {{"CBNFCECRYPTLIB", "CryptLib", "cryOpenSSL"},
                     {"CBNFCEHTTPLIB", "HttpLib", "httpOpenSSL"},
                     {"CBNFCEXMLSIGNLIB", "XMLSignLib", "xsLibXml2"}};
  // Position 0 is "none", and a key that was never saved also reads as 0, so both are refused.
  for (const auto& b : bibliotecas)
    if (chave(b.chave).toInt() <= 0)
      return TProblemaNFCe{QStringLiteral("\"%1\" sem biblioteca não funciona neste sistema: escolha \"%2\".")
                               .arg(QString::fromLatin1(b.caption), QString::fromLatin1(b.escolha)),
                           QString::fromLatin1(b.chave), spCertificado};
  const QString arquivo = texto("EDNFCECAMINHOCERTIFICADO");
  // Either source will do. With a serial number and no path, the block below is skipped: no file
  // is opened and no expiry is compared.
  if (arquivo.isEmpty() && texto("EDNFCENUMSERIECERTIFICADO").isEmpty())
    return TProblemaNFCe{QStringLiteral("Informe o certificado digital da empresa (\"Caminho\" do arquivo .pfx/.p12)."),
                         QStringLiteral("EDNFCECAMINHOCERTIFICADO"), spCertificado};
  if (!arquivo.isEmpty()) {
    if (!QFileInfo(arquivo).isFile())
      return TProblemaNFCe{QStringLiteral("O arquivo do certificado não foi encontrado: %1.").arg(arquivo),
                           QStringLiteral("EDNFCECAMINHOCERTIFICADO"), spCertificado};
    TCertificadoLido c;
    try {
      // The password is read without trimming, unlike the other texts, because a blank may belong
      // to it.
      c = LeCertificadoArquivo(arquivo, chave("EDNFCESENHACERTIFICADO").toString());
    } catch (const Exception& e) {
      // The file is known to exist by now, so the focus goes to the password and not to the path.
      return TProblemaNFCe{QString::fromUtf8(e.what()), QStringLiteral("EDNFCESENHACERTIFICADO"), spCertificado};
    }
    // The day of expiry itself still passes: a certificate valid to 10 May is accepted on 10 May
    // and refused on 11 May.
    if (c.Validade < hoje)
      return TProblemaNFCe{QStringLiteral("O certificado %1 venceu em %2: instale um certificado válido.")
                               .arg(arquivo, FormatoBR().FormataData(c.Validade)),
                           QStringLiteral("EDNFCECAMINHOCERTIFICADO"), spCertificado};
  }
  // The setting is resolved first, so an empty one has the default folder checked instead of being
  // reported as missing.
  if (const QString p = ProblemaPastaSchemas(PastaSchemasConfigurada(texto("EDNFCEPATHSCHEMAS"))); !p.isEmpty())
    return TProblemaNFCe{p, QStringLiteral("EDNFCEPATHSCHEMAS"), spGeralNFe};
  return std::nullopt;
}
