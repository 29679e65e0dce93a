<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>strings</name>
    <message>
        <extracomment>strings/128</extracomment>
        <source>Kaleidra

KLD
Kaleidra ﾌｧｲﾙ (*.djs)
.djs
Kaleidra
Kaleidra Document</source>
        <translation>Kaleidra

KLD
Kaleidra Files (*.djs)
.djs
Kaleidra
Kaleidra Document</translation>
    </message>
    <message>
        <extracomment>strings/57344</extracomment>
        <source>Kaleidra</source>
        <translation>Kaleidra</translation>
    </message>
    <message>
        <extracomment>strings/ScreenTooSmall</extracomment>
        <source>画面のプロパティで 800 x 600 以上の解像度にしてください。</source>
        <translation>Please set the screen resolution to 800 x 600 or more in the display settings.</translation>
    </message>
    <message>
        <extracomment>strings/ScreenTooFewColours</extracomment>
        <source>画面のプロパティでHighColor(16BitColor)以上に設定してください。</source>
        <translation>Please set the display to High Color (16-bit colour) or more in the display settings.</translation>
    </message>
    <message>
        <extracomment>strings/DisplayFailed</extracomment>
        <source>DirectXの初期化に失敗しました。&#13;DirectX7が正常に動作していません。</source>
        <translation>The display could not be set up.&#13;The graphics system is not working properly.</translation>
    </message>
    <message>
        <extracomment>strings/PictureLoadFailed</extracomment>
        <source>画像ファイルを読み込めませんでした。</source>
        <translation>The picture file could not be read.</translation>
    </message>
    <message>
        <extracomment>strings/SaveChanges</extracomment>
        <source>%1 への変更を保存しますか?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <extracomment>strings/SaveFailed</extracomment>
        <source>%1 を保存できませんでした。
前のファイルはそのまま残っています。</source>
        <translation>%1 could not be saved.
The previous file is left as it was.</translation>
    </message>
    <message>
        <extracomment>strings/AllFiles</extracomment>
        <source>All Files (*.*)|*.*|</source>
        <translation>All Files (*.*)|*.*|</translation>
    </message>
    <message>
        <extracomment>strings/RecentFile</extracomment>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <extracomment>strings/Yes</extracomment>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <extracomment>strings/No</extracomment>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <extracomment>strings/Cancel</extracomment>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <extracomment>strings/OK</extracomment>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <extracomment>strings/PictureFilter</extracomment>
        <source>画像(*.bmp;*.jpg;*.kld;)|*.bmp; *.jpg; *.kld;|All Files (*.*)|*.*||</source>
        <translation>Pictures (*.bmp;*.jpg;*.kld;)|*.bmp; *.jpg; *.kld;|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <extracomment>strings/PictureSizeLandscape</extracomment>
        <source> %4d * %4d 横</source>
        <translation> %4d * %4d wide</translation>
    </message>
    <message>
        <extracomment>strings/PictureSizePortrait</extracomment>
        <source> %4d * %4d 縦</source>
        <translation> %4d * %4d tall</translation>
    </message>
    <message>
        <extracomment>strings/PieceCount</extracomment>
        <source>%5d ピース (%2d : %2d)</source>
        <translation>%5d pieces (%2d : %2d)</translation>
    </message>
    <message>
        <extracomment>strings/FixedGrid</extracomment>
        <source>%5dピース(%d x %d)固定</source>
        <translation>%5d pieces (%d x %d), fixed</translation>
    </message>
    <message>
        <extracomment>strings/ElapsedTime</extracomment>
        <source>%d時間 %02d分 %02d秒</source>
        <translation>%d h %02d min %02d s</translation>
    </message>
    <message>
        <extracomment>strings/SavedPicture</extracomment>
        <source>画像ファイル &quot;%s&quot;が保存されました。</source>
        <translation>The picture file &quot;%s&quot; has been saved.</translation>
    </message>
    <message>
        <extracomment>strings/FrameTitle</extracomment>
        <source>%1 - Kaleidra</source>
        <translation>%1 - Kaleidra</translation>
    </message>
    <message>
        <extracomment>strings/ConverterFilter</extracomment>
        <source>画像(*.bmp;*.jpg;)|*.bmp; *.jpg;|All Files (*.*)|*.*||</source>
        <translation>Pictures (*.bmp;*.jpg;)|*.bmp; *.jpg;|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <extracomment>strings/CipherFilter</extracomment>
        <source>暗号フォーマット(*.kld;)|*.kld;|All Files (*.*)|*.*||</source>
        <translation>Cipher format (*.kld;)|*.kld;|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <extracomment>strings/CipherSaveCaption</extracomment>
        <source>保存するファイル名</source>
        <translation>Save As</translation>
    </message>
    <message>
        <extracomment>strings/ConverterGrid</extracomment>
        <source>%5d ピース (横%2d : 縦%2d)</source>
        <translation>%5d pieces (%2d x %2d)</translation>
    </message>
    <message>
        <extracomment>strings/SourceUnreadable</extracomment>
        <source>%1 を読み込めませんでした。</source>
        <translation>%1 could not be read.</translation>
    </message>
    <message>
        <extracomment>strings/TargetUnwritable</extracomment>
        <source>%1 に書き込めませんでした。</source>
        <translation>%1 could not be written.</translation>
    </message>
    <message>
        <extracomment>strings/SourceNameUnusable</extracomment>
        <source>%1 のファイル名は長すぎて暗号ファイルに入りません。</source>
        <translation>The file name of %1 is too long to fit in a cipher file.</translation>
    </message>
    <message>
        <extracomment>strings/PictureMissing</extracomment>
        <source>画像ファイル %1 が見つかりません。</source>
        <translation>The picture file %1 cannot be found.</translation>
    </message>
    <message>
        <extracomment>strings/PictureTooLarge</extracomment>
        <source>画像ファイル %1 は大きすぎて読み込めません。</source>
        <translation>The picture file %1 is too large to be read.</translation>
    </message>
    <message>
        <extracomment>strings/PictureNotAPicture</extracomment>
        <source>%1 は読み込める形式の画像ファイルではありません。</source>
        <translation>%1 is not a picture file in a format that can be read.</translation>
    </message>
    <message>
        <extracomment>strings/PictureDamaged</extracomment>
        <source>画像ファイル %1 は壊れているため読み込めません。</source>
        <translation>The picture file %1 is damaged and cannot be read.</translation>
    </message>
    <message>
        <extracomment>strings/ProgressPictureFailed</extracomment>
        <source>途中経過ファイルの画像を開けませんでした。
%1</source>
        <translation>The picture of the progress file could not be opened.
%1</translation>
    </message>
    <message>
        <extracomment>strings/CipherWritten</extracomment>
        <source>暗号ファイル %1 を作成しました。</source>
        <translation>The cipher file %1 has been made.</translation>
    </message>
    <message>
        <extracomment>strings/HelpCaption</extracomment>
        <source>遊び方 - Kaleidra</source>
        <translation>How to Play - Kaleidra</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <extracomment>menus/128</extracomment>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>新規ジグソー(&amp;N)	Ctrl+N</source>
        <translation>&amp;New Jigsaw	Ctrl+N</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>途中経過ファイルを開く(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open Progress File...	Ctrl+O</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>途中経過ファイルの上書き保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save Progress File	Ctrl+S</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>途中経過ファイルを名前を付けて保存(&amp;A)...</source>
        <translation>Save Progress File &amp;As...</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>最近使ったﾌｧｲﾙ</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>奥と手前のピースを入れ替える(&amp;C)	Ctrl+C</source>
        <translation>&amp;Change Back and Front Pieces	Ctrl+C</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>ピースを肉厚表示(&amp;T)	Ctrl+T</source>
        <translation>&amp;Thick Pieces	Ctrl+T</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>プレビュー画面(&amp;P)	Ctrl+P</source>
        <translation>&amp;Preview	Ctrl+P</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>拡大(&amp;I)	Ctrl++</source>
        <translation>Zoom &amp;In	Ctrl++</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>縮小(&amp;O)	Ctrl+-</source>
        <translation>Zoom &amp;Out	Ctrl+-</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>全体を表示(&amp;W)	Ctrl+0</source>
        <translation>Show &amp;Whole Board	Ctrl+0</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>等倍(&amp;1)	Ctrl+1</source>
        <translation>&amp;Actual Size	Ctrl+1</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>おまけ(&amp;O)</source>
        <translation>&amp;Other</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>KLDフォーマットを生成...</source>
        <translation>Make KLD Format...</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>遊び方(&amp;H)	F1</source>
        <translation>&amp;How to Play	F1</translation>
    </message>
    <message>
        <extracomment>menus/128</extracomment>
        <source>Kaleidra のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About Kaleidra...</translation>
    </message>
</context>
<context>
    <name>dialogs</name>
    <message>
        <extracomment>dialogs/100 dialogs/133</extracomment>
        <source>Kaleidra</source>
        <translation>Kaleidra</translation>
    </message>
    <message>
        <extracomment>dialogs/100</extracomment>
        <source>Kaleidra  Ver 2.0.0β3</source>
        <translation>Kaleidra  Ver 2.0.0β3</translation>
    </message>
    <message>
        <extracomment>dialogs/100 dialogs/131 dialogs/133 dialogs/139 dialogs/136</extracomment>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>難易度</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>易</source>
        <translation>Easy</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>難</source>
        <translation>Hard</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>↑</source>
        <translation>↑</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>角のピース固定</source>
        <translation>Fix corner pieces</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>ピースを肉厚表示</source>
        <translation>Thick pieces</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>カーソルを描画する</source>
        <translation>Draw the cursor</translation>
    </message>
    <message>
        <extracomment>dialogs/131</extracomment>
        <source>効果音</source>
        <translation>Sound effects</translation>
    </message>
    <message>
        <extracomment>dialogs/131 dialogs/133</extracomment>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <extracomment>dialogs/133</extracomment>
        <source>画像サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <extracomment>dialogs/133</extracomment>
        <source>使用する画像ファイル</source>
        <translation>Picture file to use</translation>
    </message>
    <message>
        <extracomment>dialogs/133 dialogs/139</extracomment>
        <source>参照</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <extracomment>dialogs/133</extracomment>
        <source>Viewer起動</source>
        <translation>Viewer</translation>
    </message>
    <message>
        <extracomment>dialogs/137</extracomment>
        <source>プレビュー画面</source>
        <translation>Preview</translation>
    </message>
    <message>
        <extracomment>dialogs/139</extracomment>
        <source>KLDフォーマットコンバーター</source>
        <translation>KLD Format Converter</translation>
    </message>
    <message>
        <extracomment>dialogs/139</extracomment>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <extracomment>dialogs/139</extracomment>
        <source>暗号化するファイル</source>
        <translation>File to encrypt</translation>
    </message>
    <message>
        <extracomment>dialogs/139</extracomment>
        <source>実行</source>
        <translation>Make</translation>
    </message>
    <message>
        <extracomment>dialogs/139</extracomment>
        <source>ピース数</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <extracomment>dialogs/136</extracomment>
        <source>完成！</source>
        <translation>Finished!</translation>
    </message>
    <message>
        <extracomment>dialogs/136</extracomment>
        <source>おめでとうございます。</source>
        <translation>Congratulations!</translation>
    </message>
    <message>
        <extracomment>dialogs/136</extracomment>
        <source>完成です。</source>
        <translation>The puzzle is finished.</translation>
    </message>
    <message>
        <extracomment>dialogs/132</extracomment>
        <source>Image List</source>
        <translation>Image List</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <extracomment>src/game/Progress.cpp:kProgressOpenFailed</extracomment>
        <source>ドキュメントのオープンに失敗しました。</source>
        <translation>The document could not be opened.</translation>
    </message>
    <message>
        <extracomment>src/game/Start.cpp:kOutOfMemory</extracomment>
        <source>メモリが不足しています。</source>
        <translation>There is not enough memory.</translation>
    </message>
    <message>
        <extracomment>src/image/PictureFilter.h:kAllPicturesDescription</extracomment>
        <source>すべての画像</source>
        <translation>All pictures</translation>
    </message>
</context>
</TS>
