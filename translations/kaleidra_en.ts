<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>strings</name>
    <message>
        <source>Kaleidra

KLD
Kaleidra ﾌｧｲﾙ (*.djs)
.djs
Kaleidra
Kaleidra Document</source>
        <extracomment>strings/128</extracomment>
        <translation>Kaleidra

KLD
Kaleidra Files (*.djs)
.djs
Kaleidra
Kaleidra Document</translation>
    </message>
    <message>
        <source>Kaleidra</source>
        <extracomment>strings/57344</extracomment>
        <translation>Kaleidra</translation>
    </message>
    <message>
        <source>画面のプロパティで 800 x 600 以上の解像度にしてください。</source>
        <extracomment>strings/ScreenTooSmall</extracomment>
        <translation>Please set the screen resolution to 800 x 600 or more in the display settings.</translation>
    </message>
    <message>
        <source>画面のプロパティでHighColor(16BitColor)以上に設定してください。</source>
        <extracomment>strings/ScreenTooFewColours</extracomment>
        <translation>Please set the display to High Color (16-bit colour) or more in the display settings.</translation>
    </message>
    <message>
        <source>DirectXの初期化に失敗しました。&#13;DirectX7が正常に動作していません。</source>
        <extracomment>strings/DisplayFailed</extracomment>
        <translation>The display could not be set up.&#13;The graphics system is not working properly.</translation>
    </message>
    <message>
        <source>画像ファイルを読み込めませんでした。</source>
        <extracomment>strings/PictureLoadFailed</extracomment>
        <translation>The picture file could not be read.</translation>
    </message>
    <message>
        <source>%1 への変更を保存しますか?</source>
        <extracomment>strings/SaveChanges</extracomment>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>%1 を保存できませんでした。
前のファイルはそのまま残っています。</source>
        <extracomment>strings/SaveFailed</extracomment>
        <translation>%1 could not be saved.
The previous file is left as it was.</translation>
    </message>
    <message>
        <source>All Files (*.*)|*.*|</source>
        <extracomment>strings/AllFiles</extracomment>
        <translation>All Files (*.*)|*.*|</translation>
    </message>
    <message>
        <source>&amp;%1 %2</source>
        <extracomment>strings/RecentFile</extracomment>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <extracomment>strings/Yes</extracomment>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <extracomment>strings/No</extracomment>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <extracomment>strings/Cancel</extracomment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>strings/OK</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>画像(*.bmp;*.jpg;*.kld;)|*.bmp; *.jpg; *.kld;|All Files (*.*)|*.*||</source>
        <extracomment>strings/PictureFilter</extracomment>
        <translation>Pictures (*.bmp;*.jpg;*.kld;)|*.bmp; *.jpg; *.kld;|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <source> %4d * %4d 横</source>
        <extracomment>strings/PictureSizeLandscape</extracomment>
        <translation> %4d * %4d wide</translation>
    </message>
    <message>
        <source> %4d * %4d 縦</source>
        <extracomment>strings/PictureSizePortrait</extracomment>
        <translation> %4d * %4d tall</translation>
    </message>
    <message>
        <source>%5d ピース (%2d : %2d)</source>
        <extracomment>strings/PieceCount</extracomment>
        <translation>%5d pieces (%2d : %2d)</translation>
    </message>
    <message>
        <source>%5dピース(%d x %d)固定</source>
        <extracomment>strings/FixedGrid</extracomment>
        <translation>%5d pieces (%d x %d), fixed</translation>
    </message>
    <message>
        <source>%d時間 %02d分 %02d秒</source>
        <extracomment>strings/ElapsedTime</extracomment>
        <translation>%d h %02d min %02d s</translation>
    </message>
    <message>
        <source>画像ファイル &quot;%s&quot;が保存されました。</source>
        <extracomment>strings/SavedPicture</extracomment>
        <translation>The picture file &quot;%s&quot; has been saved.</translation>
    </message>
    <message>
        <source>%1 - Kaleidra</source>
        <extracomment>strings/FrameTitle</extracomment>
        <translation>%1 - Kaleidra</translation>
    </message>
    <message>
        <source>画像(*.bmp;*.jpg;)|*.bmp; *.jpg;|All Files (*.*)|*.*||</source>
        <extracomment>strings/ConverterFilter</extracomment>
        <translation>Pictures (*.bmp;*.jpg;)|*.bmp; *.jpg;|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>暗号フォーマット(*.kld;)|*.kld;|All Files (*.*)|*.*||</source>
        <extracomment>strings/CipherFilter</extracomment>
        <translation>Cipher format (*.kld;)|*.kld;|All Files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>保存するファイル名</source>
        <extracomment>strings/CipherSaveCaption</extracomment>
        <translation>Save As</translation>
    </message>
    <message>
        <source>%5d ピース (横%2d : 縦%2d)</source>
        <extracomment>strings/ConverterGrid</extracomment>
        <translation>%5d pieces (%2d x %2d)</translation>
    </message>
    <message>
        <source>%1 を読み込めませんでした。</source>
        <extracomment>strings/SourceUnreadable</extracomment>
        <translation>%1 could not be read.</translation>
    </message>
    <message>
        <source>%1 に書き込めませんでした。</source>
        <extracomment>strings/TargetUnwritable</extracomment>
        <translation>%1 could not be written.</translation>
    </message>
    <message>
        <source>%1 のファイル名は長すぎて暗号ファイルに入りません。</source>
        <extracomment>strings/SourceNameUnusable</extracomment>
        <translation>The file name of %1 is too long to fit in a cipher file.</translation>
    </message>
    <message>
        <source>画像ファイル %1 が見つかりません。</source>
        <extracomment>strings/PictureMissing</extracomment>
        <translation>The picture file %1 cannot be found.</translation>
    </message>
    <message>
        <source>画像ファイル %1 は大きすぎて読み込めません。</source>
        <extracomment>strings/PictureTooLarge</extracomment>
        <translation>The picture file %1 is too large to be read.</translation>
    </message>
    <message>
        <source>%1 は読み込める形式の画像ファイルではありません。</source>
        <extracomment>strings/PictureNotAPicture</extracomment>
        <translation>%1 is not a picture file in a format that can be read.</translation>
    </message>
    <message>
        <source>画像ファイル %1 は壊れているため読み込めません。</source>
        <extracomment>strings/PictureDamaged</extracomment>
        <translation>The picture file %1 is damaged and cannot be read.</translation>
    </message>
    <message>
        <source>途中経過ファイルの画像を開けませんでした。
%1</source>
        <extracomment>strings/ProgressPictureFailed</extracomment>
        <translation>The picture of the progress file could not be opened.
%1</translation>
    </message>
    <message>
        <source>暗号ファイル %1 を作成しました。</source>
        <extracomment>strings/CipherWritten</extracomment>
        <translation>The cipher file %1 has been made.</translation>
    </message>
    <message>
        <source>遊び方 - Kaleidra</source>
        <extracomment>strings/HelpCaption</extracomment>
        <translation>How to Play - Kaleidra</translation>
    </message>
    <message>
        <source>%1 / %2 · %3 組</source>
        <extracomment>strings/StatusProgress</extracomment>
        <translation>%1 / %2 · %3 groups</translation>
    </message>
    <message>
        <source>前回終了時のゲームを復元しますか?</source>
        <extracomment>strings/RestoreGame</extracomment>
        <translation>Restore the game from when the program last ended?</translation>
    </message>
    <message>
        <source>緑|青|茶|灰</source>
        <extracomment>strings/BoardColourNames</extracomment>
        <translation>Green|Blue|Brown|Grey</translation>
    </message>
</context>
<context>
    <name>menus</name>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新規ジグソー(&amp;N)	Ctrl+N</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;New Jigsaw	Ctrl+N</translation>
    </message>
    <message>
        <source>途中経過ファイルを開く(&amp;O)...	Ctrl+O</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Open Progress File...	Ctrl+O</translation>
    </message>
    <message>
        <source>途中経過ファイルの上書き保存(&amp;S)	Ctrl+S</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Save Progress File	Ctrl+S</translation>
    </message>
    <message>
        <source>途中経過ファイルを名前を付けて保存(&amp;A)...</source>
        <extracomment>menus/128</extracomment>
        <translation>Save Progress File &amp;As...</translation>
    </message>
    <message>
        <source>最近使ったﾌｧｲﾙ</source>
        <extracomment>menus/128</extracomment>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの終了(&amp;X)</source>
        <extracomment>menus/128</extracomment>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)	Ctrl+Z</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)	Ctrl+Y</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>奥と手前のピースを入れ替える(&amp;C)	Ctrl+C</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Change Back and Front Pieces	Ctrl+C</translation>
    </message>
    <message>
        <source>ピースを肉厚表示(&amp;T)	Ctrl+T</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Thick Pieces	Ctrl+T</translation>
    </message>
    <message>
        <source>プレビュー画面(&amp;P)	Ctrl+P</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Preview	Ctrl+P</translation>
    </message>
    <message>
        <source>オプション</source>
        <extracomment>menus/128</extracomment>
        <translation>Options</translation>
    </message>
    <message>
        <source>ステータス バー(&amp;S)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>拡大(&amp;I)	Ctrl++</source>
        <extracomment>menus/128</extracomment>
        <translation>Zoom &amp;In	Ctrl++</translation>
    </message>
    <message>
        <source>縮小(&amp;O)	Ctrl+-</source>
        <extracomment>menus/128</extracomment>
        <translation>Zoom &amp;Out	Ctrl+-</translation>
    </message>
    <message>
        <source>全体を表示(&amp;W)	Ctrl+0</source>
        <extracomment>menus/128</extracomment>
        <translation>Show &amp;Whole Board	Ctrl+0</translation>
    </message>
    <message>
        <source>等倍(&amp;1)	Ctrl+1</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Actual Size	Ctrl+1</translation>
    </message>
    <message>
        <source>端のピースだけ(&amp;E)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Edge Pieces Only</translation>
    </message>
    <message>
        <source>下絵(&amp;G)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Ghost Picture</translation>
    </message>
    <message>
        <source>広げる(&amp;D)</source>
        <extracomment>menus/128</extracomment>
        <translation>Sprea&amp;d Loose Pieces</translation>
    </message>
    <message>
        <source>おまけ(&amp;O)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Other</translation>
    </message>
    <message>
        <source>KLDフォーマットを生成...</source>
        <extracomment>menus/128</extracomment>
        <translation>Make KLD Format...</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>遊び方(&amp;H)	F1</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;How to Play	F1</translation>
    </message>
    <message>
        <source>Kaleidra のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <extracomment>menus/128</extracomment>
        <translation>&amp;About Kaleidra...</translation>
    </message>
</context>
<context>
    <name>dialogs</name>
    <message>
        <source>Kaleidra</source>
        <extracomment>dialogs/100 dialogs/133</extracomment>
        <translation>Kaleidra</translation>
    </message>
    <message>
        <source>Kaleidra  Ver 2.0.0β3</source>
        <extracomment>dialogs/100</extracomment>
        <translation>Kaleidra  Ver 2.0.0β3</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>dialogs/100 dialogs/131 dialogs/133 dialogs/139 dialogs/136</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>設定</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>難易度</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>易</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Easy</translation>
    </message>
    <message>
        <source>難</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Hard</translation>
    </message>
    <message>
        <source>↑</source>
        <extracomment>dialogs/131</extracomment>
        <translation>↑</translation>
    </message>
    <message>
        <source>角のピース固定</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Fix corner pieces</translation>
    </message>
    <message>
        <source>ピースを肉厚表示</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Thick pieces</translation>
    </message>
    <message>
        <source>カーソルを描画する</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Draw the cursor</translation>
    </message>
    <message>
        <source>効果音</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Sound effects</translation>
    </message>
    <message>
        <source>テーブルの色</source>
        <extracomment>dialogs/131</extracomment>
        <translation>Table colour</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <extracomment>dialogs/131 dialogs/133</extracomment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>画像サイズ</source>
        <extracomment>dialogs/133</extracomment>
        <translation>Size</translation>
    </message>
    <message>
        <source>使用する画像ファイル</source>
        <extracomment>dialogs/133</extracomment>
        <translation>Picture file to use</translation>
    </message>
    <message>
        <source>参照</source>
        <extracomment>dialogs/133 dialogs/139</extracomment>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>回転なし</source>
        <extracomment>dialogs/133</extracomment>
        <translation>No turning</translation>
    </message>
    <message>
        <source>Viewer起動</source>
        <extracomment>dialogs/133</extracomment>
        <translation>Viewer</translation>
    </message>
    <message>
        <source>プレビュー画面</source>
        <extracomment>dialogs/137</extracomment>
        <translation>Preview</translation>
    </message>
    <message>
        <source>KLDフォーマットコンバーター</source>
        <extracomment>dialogs/139</extracomment>
        <translation>KLD Format Converter</translation>
    </message>
    <message>
        <source>閉じる</source>
        <extracomment>dialogs/139</extracomment>
        <translation>Close</translation>
    </message>
    <message>
        <source>暗号化するファイル</source>
        <extracomment>dialogs/139</extracomment>
        <translation>File to encrypt</translation>
    </message>
    <message>
        <source>実行</source>
        <extracomment>dialogs/139</extracomment>
        <translation>Make</translation>
    </message>
    <message>
        <source>ピース数</source>
        <extracomment>dialogs/139</extracomment>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>完成！</source>
        <extracomment>dialogs/136</extracomment>
        <translation>Finished!</translation>
    </message>
    <message>
        <source>おめでとうございます。</source>
        <extracomment>dialogs/136</extracomment>
        <translation>Congratulations!</translation>
    </message>
    <message>
        <source>完成です。</source>
        <extracomment>dialogs/136</extracomment>
        <translation>The puzzle is finished.</translation>
    </message>
    <message>
        <source>Image List</source>
        <extracomment>dialogs/132</extracomment>
        <translation>Image List</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>ドキュメントのオープンに失敗しました。</source>
        <extracomment>src/game/Progress.cpp:kProgressOpenFailed</extracomment>
        <translation>The document could not be opened.</translation>
    </message>
    <message>
        <source>メモリが不足しています。</source>
        <extracomment>src/game/Start.cpp:kOutOfMemory</extracomment>
        <translation>There is not enough memory.</translation>
    </message>
    <message>
        <source>すべての画像</source>
        <extracomment>src/image/PictureFilter.h:kAllPicturesDescription</extracomment>
        <translation>All pictures</translation>
    </message>
</context>
</TS>
