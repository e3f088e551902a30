#include "VURuDFeReportFortes.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "VURuDFeReport.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

void TDFeReportFortes::AjustarReport(TRelatorio& FReport, TVURuDFeReport& AConfig) {
  FReport.Opcoes.MostraStatus = AConfig.MostraStatus;
  // The preview has its own print button: the dialog only before a direct print.
  FReport.Opcoes.MostraDialogo = AConfig.MostraSetup && !AConfig.MostraPreview;
  FReport.Opcoes.SemDuplex = true;
  if (!AConfig.Impressora.empty()) FReport.Impressora = QString::fromStdString(AConfig.Impressora);
  if (AConfig.NumCopias() > 0) FReport.Copias = AConfig.NumCopias();
}

void TDFeReportFortes::AjustarMargem(TRelatorio& FReport, TVURuDFeReport& AConfig) {
  FReport.MargemSuperior = AConfig.MargemSuperior();
  FReport.MargemInferior = AConfig.MargemInferior();
  FReport.MargemEsquerda = AConfig.MargemEsquerda();
  FReport.MargemDireita = AConfig.MargemDireita();
}

std::string TDFeReportFortes::AjustarFiltroPDF(TVURuDFeReport&, const std::string& AFile) {
  const std::string nome = Trim(AFile);
  if (nome.empty()) throw std::runtime_error("Erro ao gerar PDF. Arquivo não informado");
  std::filesystem::path p(nome);
  if (!p.has_parent_path()) return CaminhoComBarra(PastaAplicacao()) + nome;
  const std::string pasta = p.parent_path().string();
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  if (ec || !std::filesystem::is_directory(pasta))
    throw std::runtime_error("Erro ao gerar PDF. Diretório: " + pasta + " não pode ser criado");
  return nome;
}

bool TDFeReportFortes::CarregarLogo(QByteArray& ALogoImage, const std::string& ALogo) {
  ALogoImage.clear();
  if (Trim(ALogo).empty()) return false;
  std::error_code ec;
  QByteArray dados;
  if (ALogo.size() < 4096 && std::filesystem::is_regular_file(ALogo, ec)) {
    std::ifstream f(ALogo, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    dados = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  } else {
    dados = QByteArray(ALogo.data(), static_cast<qsizetype>(ALogo.size()));
  }
  if (QImage::fromData(dados).isNull()) return false;
  ALogoImage = dados;
  return true;
}

void TDFeReportFortes::DiminuirFonteSeNecessario(TElementoRelatorio& ARLMemo, int TamanhoMinimo) {
  // The engine lowers the size a point at a time when it lays the text out.
  ARLMemo.FonteMinima = std::max(TamanhoMinimo, 1);
}

std::string TDFeReportFortes::EspacejarTextoGrafico(const std::string& AText, int AWidth, const TFonte& AFonte) {
  const double largura = PxParaMm(AWidth);
  int n = TamanhoTexto(AText);
  std::string anterior = DistribuirPreenchimento(AText, n);
  // Longer by a character at a time until the text reaches the width; the last
  // one that stayed under it is the answer.
  for (int limite = 0; limite < 1000; ++limite) {
    ++n;
    const std::string tentativa = DistribuirPreenchimento(AText, n);
    if (LarguraTexto(QString::fromStdString(tentativa), AFonte) >= largura) break;
    anterior = tentativa;
  }
  return anterior;
}

void TDFeReportFortes::AjustarLogo(TElementoRelatorio& ALogoImage, const TExpandeLogoMarcaConfig& c) {
  if (c.Altura > 0 || c.Esquerda > 0 || c.Topo > 0 || c.Largura > 0) {
    ALogoImage.Y = PxParaMm(c.Topo);
    ALogoImage.X = PxParaMm(c.Esquerda);
    ALogoImage.Altura = PxParaMm(c.Altura);
    ALogoImage.Largura = PxParaMm(c.Largura);
  }
}
