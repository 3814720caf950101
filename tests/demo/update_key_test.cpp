// The demo service's update packages are signed with the demo key, which a demo build trusts.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "access/unpack_zip.h"
#include "access/update.h"
#include "base/datetime.h"
#include "demo/demo_service.h"
#include "demo/demo_update_key.h"

namespace {

TEST(DemoUpdateKey, TheDemoUpdatePackageVerifiesAgainstTheDemoKey) {
  EXPECT_EQ(demo::DemoUpdateSecretKey().right(32), demo::DemoUpdatePublicKey());
  QTemporaryDir dir;
  demo::DemoGenerator generator(EncodeDateTime(2026, 12, 16, 14));
  QString error;
  demo::DemoPackage update;
  for (const demo::DemoPackage& p : demo::DemoGenerator::Packages())
    if (p.name == u"SFupdat.zip") update = p;
  ASSERT_TRUE(generator.WritePackage(dir.path(), update, &error)) << qPrintable(error);
  const QString updateDir = dir.path() + "/update/";
  const ZipExtraction x = ExtractZipFile(dir.path() + "/SFupdat.zip", updateDir);
  ASSERT_TRUE(x.ok()) << int(x.failure) << qPrintable(x.detail);
  const UpdateCheck check = CheckUpdateSignatures(updateDir, "osmara", demo::DemoUpdatePublicKey());
  EXPECT_TRUE(check.ok) << qPrintable(check.failedFile);
  EXPECT_EQ(check.files, QStringList({"Liesmich.txt"}));
  // Another key does not vouch for it.
  QByteArray other = demo::DemoUpdatePublicKey();
  other[0] = char(other[0] ^ 1);
  EXPECT_FALSE(CheckUpdateSignatures(updateDir, "osmara", other).ok);
}

}  // namespace
