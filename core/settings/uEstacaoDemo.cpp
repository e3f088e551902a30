#include "uEstacaoDemo.h"

#include <QFileInfo>

#include "VURuEscPos.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uPerfilImpressora.h"

QString PastaImpressoesDemo() { return CaminhoPrograma(QStringLiteral("IMPRESSOES")); }

bool GravaEstacaoDemo() {
  CriaPastaPrograma(QStringLiteral("CONF"));
  const QString arquivo = CaminhoPrograma(QStringLiteral("CONF\\CONFIGURACAO.XML"));
  if (QFileInfo::exists(arquivo)) return false;
  CriaPastaPrograma(QStringLiteral("IMPRESSOES"));

  // The profiles first: a settings file that exists means a finished set-up.
  for (const QString& perfil : PerfisImpressora()) {
    const QString arquivoPerfil = ArquivoPerfilImpressora(perfil);
    if (QFileInfo::exists(arquivoPerfil)) continue;
    TPerfilImpressora p;
    // Plain text in UTF-8: the tickets read as they are in any editor. A real
    // printer takes its model (ESC/POS), port and code page in the profile.
    p.Modelo = ppTexto;
    p.PaginaDeCodigo = pcUTF8;
    p.Porta = QStringLiteral("FILE:") + PastaImpressoesDemo() + QLatin1Char('/') + perfil + QStringLiteral(".TXT");
    p.Colunas = 48;
    GravaPerfilImpressora(p, arquivoPerfil);
  }

  TArquivoConfiguracao cfg(arquivo);
  cfg.Carrega();
  for (const char* chave : {"CKPERMITEACESSOPDV", "CKPERMITEACESSOBALCAO", "CKPERMITEACESSOMESAECOMANDA",
                            "CKPERMITEACESSODELIVERY", "CKPERMITEACESSOFECHAMENTODECONTAS",
                            "CKPERMITEACESSOMONITORPREPARO", "CKIMPRIMEPEDIDOSCOZINHA",
                            // A line launched on a table or tab goes to production at once.
                            "CHKIMPRIMIRITEMAUTOMESA", "CHKIMPRIMIRITEMAUTOCOMANDA",
                            // The counter issues as the PDV does ("Emite Fiscal" of "Balcão").
                            "CKEMITEFISCALBALCAO"})
    cfg.GravaLogico(QString::fromLatin1(chave), true);
  for (const QString& perfil : PerfisImpressora()) cfg.GravaInteiro(QStringLiteral("CXMODOIMP") + perfil, 1);
  // NFC-e, once turned on, goes to the authority's test environment in the 4.00
  // layout with the receipt-roll DANFE; the state comes from the company.
  cfg.GravaInteiro(QStringLiteral("RGNFCETIPOAMB"), 1);
  cfg.GravaInteiro(QStringLiteral("CBNFCEVERSAODF"), 3);
  cfg.GravaInteiro(QStringLiteral("CBNFCETIPODANFE"), 4);
  // An authority out of reach sends the note off line and lets the sale go on.
  cfg.GravaLogico(QStringLiteral("CKNFCESUGERIRCONTINGENCIA"), true);
  cfg.Salva();
  return true;
}
